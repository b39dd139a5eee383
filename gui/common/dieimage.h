#pragma once

#include <QLabel>
#include <QPixmap>
#include <QString>

#include <array>

// A die on the table: shows its picture stretched to its size, keeps the value it shows
// as a text of plain digits ("1" to "6"), and reports clicks. The value text is the only
// record of what the die shows; holding and scoring read it from here.
class DieImage : public QLabel
{
    Q_OBJECT
    Q_PROPERTY(QString value READ value WRITE setValue)

public:
    explicit DieImage(QWidget *parent = nullptr);

    QString value() const { return m_value; }
    void setValue(const QString &value) { m_value = value; }

signals:
    void clicked();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QString m_value;
    bool m_pressed = false;
};

// What a screen reader says for die index (0-4) showing value: "Die 3: 5", and ", held"
// after it while the die is held.
QString dieName(int index, const QString &value, bool held);

// The embedded die-face pictures, by face 1-6: plain, and held.
class DieFaces
{
public:
    DieFaces();

    const QPixmap &picture(int face, bool held) const { return held ? m_held.at(face) : m_plain.at(face); }

private:
    std::array<QPixmap, 7> m_plain;
    std::array<QPixmap, 7> m_held;
};
