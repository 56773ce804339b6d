#pragma once
// The per-user data folder (backups, the parameter history, the scope's journal) and the one
// way to put written bytes on the disk itself.
#include <QString>

class QFileDevice;

namespace fk::userdata {

// sub inside the per-user data folder: ~/.local/share/<org>/<program>/sub on Linux.
QString Folder(const QString& sub);

// Hands what file holds to the system and waits until the disk has it (fdatasync,
// FlushFileBuffers). False with the system's reason.
bool SyncToDisk(QFileDevice& file, QString* error);

// The same for a folder's entries (a file made or renamed in it); Windows keeps them itself.
void SyncFolderToDisk(const QString& folder);

}  // namespace fk::userdata
