#pragma once

#include <QByteArray>

#include <functional>

// Runs body in a child process (forked) and returns what it returned, or "child failed"
// when the child did not finish. asOrdinaryUser makes the child the user nobody first when
// the tests run as root, so that file permissions apply to it.
QByteArray inChildProcess(const std::function<QByteArray()> &body, bool asOrdinaryUser = false);

// In a child process of tests run as root: mounts a small disk (256 KiB) of the child's own
// on folder, gone with the child. False when the system lets no disk be mounted here.
bool mountSmallDisk(const QString &folder);
// Fills the disk that folder is on with a file "filler" in it, to its last byte.
bool fillDisk(const QString &folder);
// Makes the small disk mounted on folder read-only.
bool makeReadOnly(const QString &folder);
