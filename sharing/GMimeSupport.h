#pragma once
// GMime for the mail code: the library is set up once per process, and its
// reference-counted objects are held by an owning pointer that drops its
// reference on every exit path.
#include <QByteArray>
#include <QString>

// GLib's headers name a struct member "signals", which Qt defines as a macro.
#pragma push_macro("signals")
#undef signals
#include <gmime/gmime.h>
#pragma pop_macro("signals")

#include <utility>

namespace qx::sharing {

// Initialises GMime once; safe to call from any thread, any number of times.
void EnsureGMime();

template <class T>
class GPtr {
public:
    GPtr() = default;
    explicit GPtr(T *AObject) : FObject(AObject) {}
    ~GPtr() { reset(); }
    GPtr(GPtr &&AOther) noexcept : FObject(std::exchange(AOther.FObject, nullptr)) {}
    GPtr &operator=(GPtr &&AOther) noexcept
    {
        if (this != &AOther) {
            reset();
            FObject = std::exchange(AOther.FObject, nullptr);
        }
        return *this;
    }
    GPtr(const GPtr &) = delete;
    GPtr &operator=(const GPtr &) = delete;

    T *get() const { return FObject; }
    explicit operator bool() const { return FObject != nullptr; }
    void reset()
    {
        if (FObject)
            g_object_unref(FObject);
        FObject = nullptr;
    }

private:
    T *FObject = nullptr;
};

// A string GMime allocated with g_malloc, freed on every exit path.
class GString8 {
public:
    explicit GString8(char *AText) : FText(AText) {}
    ~GString8() { g_free(FText); }
    GString8(const GString8 &) = delete;
    GString8 &operator=(const GString8 &) = delete;
    const char *get() const { return FText; }
    QString toQString() const { return FText ? QString::fromUtf8(FText) : QString(); }

private:
    char *FText;
};

// The bytes a GMime stream holds from its start.
QByteArray StreamBytes(GMimeStream *AStream);

} // namespace qx::sharing
