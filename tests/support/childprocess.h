#pragma once

#include <QByteArray>

#include <functional>

// Runs body in a child process (forked) and returns what it returned, or "child failed"
// when the child did not finish. asOrdinaryUser makes the child the user nobody first when
// the tests run as root, so that file permissions apply to it.
QByteArray inChildProcess(const std::function<QByteArray()> &body, bool asOrdinaryUser = false);
