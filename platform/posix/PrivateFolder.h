#pragma once

#include <QString>

// Makes `path` a folder of this user's alone, when it is not one yet: a real directory (not a link) that
// this user owns and nobody else may enter (mode 0700). What is kept there is then out of every other
// user's reach. False when it cannot be made or is something else (a link, a file, another user's).
bool makePrivateFolder(const QString& path);
