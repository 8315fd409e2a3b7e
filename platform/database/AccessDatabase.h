#pragma once
// The Access back end: .mdb files read through libmdb, without SQL and
// without writing. libmdb lists and reads tables only (stored queries need
// the Access engine), and it reads a file whatever its database password,
// so this back end never asks for one.
#include "platform/database/ConnectionParameters.h"
#include "platform/database/Database.h"
#include "platform/database/DatabaseSettings.h"
#include "platform/database/OpenHooks.h"

#include <memory>

namespace qx::database {

std::unique_ptr<Database> openAccessDatabase(const ConnectionParameters &parameters, const DatabaseSettings &settings,
                                             const OpenHooks &hooks);

} // namespace qx::database
