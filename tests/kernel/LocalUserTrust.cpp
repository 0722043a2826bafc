// The tests act as the user at the console: their main thread runs
// trusted, as the program's own entry makes it. Tests of untrusted sources
// open their own scopes or threads.

#include <memory>

#include <gtest/gtest.h>

#include "core/object/CommandTrustScope.h"

namespace mireo {
namespace {

class LocalUserTrust : public testing::Environment {
public:
    void SetUp() override { scope_ = std::make_unique<CommandTrustScope>(CommandTrust::Trusted); }
    void TearDown() override { scope_.reset(); }

private:
    std::unique_ptr<CommandTrustScope> scope_;
};

testing::Environment* const localUserTrust = testing::AddGlobalTestEnvironment(new LocalUserTrust);

}  // namespace
}  // namespace mireo
