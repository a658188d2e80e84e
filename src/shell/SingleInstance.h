#pragma once

#include <QLockFile>
#include <QString>

#include <memory>

// The single-copy lock: one running copy of the program per user session on
// this machine. The lock file lives in the user's runtime folder.
namespace SingleInstance {

QString lockPath();
// The held lock, or null when another running copy holds it.
std::unique_ptr<QLockFile> acquire();

} // namespace SingleInstance
