#include "core/object/LinkCycles.h"

#include <gtest/gtest.h>

#include <string>

#include "core/object/Model.h"
#include "core/object/ObjectLog.h"

namespace mireo {
namespace {

// Collects the object log while it lives.
class LogCapture {
public:
    LogCapture() : previous_(SetObjectLogWriter(&Write)) { Text().clear(); }
    ~LogCapture() { SetObjectLogWriter(previous_); }
    static std::string& Text()
    {
        static std::string text;
        return text;
    }

private:
    static void Write(const char* line) { Text() += line; }
    ObjectLogWriter previous_;
};

ObjectRef NewModel()
{
    ObjectRef reference;
    reference.InitNew(new Model());
    return reference;
}

Model& AsModel(const ObjectRef& reference) { return static_cast<Model&>(*reference); }

// Each way of giving a model a child model, by name, by index and by
// replacement; all three must refuse a loop.
enum class Route { ByName, ByIndex, ByReplacement };

bool Attach(Model& owner, const ObjectRef& child, Route route)
{
    switch (route) {
    case Route::ByName:
        return owner.SetChildByName(String("Model"), child, KindModel) != nullptr;
    case Route::ByIndex: {
        owner.ChildModels().Append(NewModel());
        const bool set = owner.SetChild(owner.GetChildCount() - 1, child);
        if (!set) owner.ChildModels().SetCount(owner.ChildModels().Count() - 1);
        return set;
    }
    case Route::ByReplacement: {
        ObjectRef placeholder = NewModel();
        owner.ChildModels().Append(placeholder);
        const bool replaced = owner.ReplaceChild(placeholder, child);
        if (!replaced) owner.ChildModels().SetCount(owner.ChildModels().Count() - 1);
        return replaced;
    }
    }
    return false;
}

TEST(LinkCyclesTest, ModelLoopsAreRefusedWithALogLine)
{
    for (const Route route : {Route::ByName, Route::ByIndex, Route::ByReplacement}) {
        SCOPED_TRACE(static_cast<int>(route));
        LogCapture log;
        ObjectRef a = NewModel(), b = NewModel(), c = NewModel();
        EXPECT_TRUE(Attach(AsModel(a), b, route));
        EXPECT_TRUE(Attach(AsModel(b), c, route));
        // A self link, a two-model loop and a loop through a grandchild.
        EXPECT_FALSE(Attach(AsModel(a), a, route));
        EXPECT_FALSE(Attach(AsModel(b), a, route));
        EXPECT_FALSE(Attach(AsModel(c), a, route));
        const std::string line = "Warning: link refused, it would make \"Model\" contain itself.\n";
        EXPECT_EQ(LogCapture::Text(), line + line + line);
        // A model shared twice below another is no loop.
        EXPECT_TRUE(Attach(AsModel(a), c, route));
        float minimum[3], maximum[3];
        AsModel(a).GetBounds(minimum, maximum);
        AsModel(a).SetLayer(2);
        EXPECT_FALSE(SubtreeContains(*c, *a));
        EXPECT_TRUE(SubtreeContains(*a, *c));
    }
}

}  // namespace
}  // namespace mireo
