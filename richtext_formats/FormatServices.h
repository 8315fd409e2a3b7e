#pragma once
// What the format library provides to every editor, registered once by the
// program entry (and by tests that need it): the RTF engine each editor
// owns, and the RTF and HTML formats of copy and paste.
namespace qx::formats {

void RegisterFormatServices();

} // namespace qx::formats
