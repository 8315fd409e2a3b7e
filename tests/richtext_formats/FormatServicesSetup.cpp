// The registrations the program entry makes, made once for this test program,
// before any test runs: every editor owns an RTF engine, and the clipboard
// reads and writes RTF.
#include "richtext_formats/DocumentToRTF.h"
#include "richtext_formats/FormatServices.h"

#include <gtest/gtest.h>

namespace {

class FormatServicesEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        qx::formats::RegisterRTFEngine();
        qx::formats::RegisterFormatServices();
    }
};

// GoogleTest owns the environment.
::testing::Environment *const kEnvironment = ::testing::AddGlobalTestEnvironment(new FormatServicesEnvironment);

} // namespace
