#include "app/tasks/ConsoleRenderProgress.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "core/foundation/Time.h"
#include "core/object/Film.h"
#include "kernel/Kernel.h"
#include "kernel/RenderStarter.h"
#include "session/RenderBatch.h"

namespace mireo {
namespace {

bool g_answer = true;

bool SlowRender(RenderBatch&, Kernel&, Film& film, bool)
{
    for (int i = 0; i < 5; ++i) {
        SleepMicroseconds(20000);
        film.lock.Lock();
        film.sampleWeight += 1.0;
        film.lock.Unlock();
    }
    return g_answer;
}

std::string RenderAndCapture(bool answer)
{
    g_answer = answer;
    FILE* out = std::tmpfile();
    SetRenderStarter(&SlowRender);
    ConsoleRenderProgress::intervalMilliseconds = 30;
    ConsoleRenderProgress::Install(out);
    ConsoleRenderProgress::Install(out);  // once only
    Kernel kernel;
    Film film;
    RenderBatch batch;
    const bool rendered = GetRenderStarter()(batch, kernel, film, true);
    EXPECT_EQ(rendered, answer);
    ConsoleRenderProgress::Uninstall();
    EXPECT_EQ(GetRenderStarter(), &SlowRender);
    SetRenderStarter(nullptr);
    std::rewind(out);
    std::string text;
    for (int c = std::fgetc(out); c != EOF; c = std::fgetc(out)) text += char(c);
    std::fclose(out);
    return text;
}

TEST(ConsoleRenderProgressTest, PrintsProgressAndTheOutcome)
{
    const std::string text = RenderAndCapture(true);
    EXPECT_EQ(text.rfind("Rendering...\n", 0), 0u) << text;
    EXPECT_NE(text.find("s elapsed,"), std::string::npos) << text;
    EXPECT_NE(text.find("Render finished in "), std::string::npos) << text;
    EXPECT_NE(text.find("5.0 samples per pixel\n"), std::string::npos) << text;
}

TEST(ConsoleRenderProgressTest, AFailedRenderIsReportedAsFailed)
{
    const std::string text = RenderAndCapture(false);
    EXPECT_NE(text.find("Render failed after "), std::string::npos) << text;
    EXPECT_EQ(text.find("Render finished"), std::string::npos) << text;
}

}  // namespace
}  // namespace mireo
