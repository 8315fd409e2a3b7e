#pragma once
// The format readers and writers are built over the editor's document model:
// every name of qx::richtext is visible inside qx::formats.
namespace qx::richtext {
}

namespace qx::formats {
using namespace qx::richtext;
}
