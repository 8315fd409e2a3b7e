#pragma once
// Start-up and clean-up of the PDF core, called explicitly by the program's
// entry (and by tests) instead of relying on the order of static
// initialisation.
namespace qx::pdf {

// Opens the registry and registers the library services in their order:
// rich-text library, graphics library, document writer.
void InitializePDFCoreModules();
// Unregisters them in the reverse order and frees the registry last.
void FinalizePDFCoreModules();

} // namespace qx::pdf
