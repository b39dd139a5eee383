#pragma once

#include <QFrame>
#include <QString>

// A raised panel in the windows' silver, with an optional caption drawn in its middle
// (controls placed on the panel cover it).
class BevelPanel : public QFrame
{
    Q_OBJECT
    Q_PROPERTY(QString caption READ caption WRITE setCaption)

public:
    explicit BevelPanel(QWidget *parent = nullptr);

    QString caption() const { return m_caption; }
    void setCaption(const QString &caption);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_caption;
};
