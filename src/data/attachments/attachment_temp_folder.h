#pragma once

#include <QString>

// The folder where attachment files this process makes (pasted images,
// compressed photos) are written: a folder of the process's own with a
// random name under the temporary folder, readable by the user alone, made
// on first use and removed when the process ends. A file there cannot be
// foreseen or planted by another user of the machine.
namespace attachment_temp {

// Empty when the folder cannot be made.
QString privateFolder();

} // namespace attachment_temp
