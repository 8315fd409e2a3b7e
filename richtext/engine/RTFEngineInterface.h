#pragma once
// The RTF engine every editor owns for its whole life. The engine itself
// lives in richtext_formats, which registers a factory at start-up; richtext
// only holds it, so it depends on nothing above it.
#include <functional>
#include <memory>

namespace qx::richtext {

class IRichEditorRTFEngine {
public:
    virtual ~IRichEditorRTFEngine() = default;
};

using TRTFEngineFactory = std::function<std::unique_ptr<IRichEditorRTFEngine>()>;

// Replaces the factory that new editors use; an empty function removes it.
void RegisterRTFEngineFactory(TRTFEngineFactory AFactory);
// A new engine from the registered factory, or nullptr when none is registered.
std::unique_ptr<IRichEditorRTFEngine> CreateRTFEngine();

} // namespace qx::richtext
