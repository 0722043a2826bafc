#include "core/object/ObjectStack.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/object/Variant.h"

namespace mireo {
namespace {

std::string Text(const String& s)
{
    return std::string(s.GetText(), s.Length());
}

// Answers the stack's forwarded path operations by itself and records them.
class Enclosing : public Object {
public:
    Enclosing(const char* name, bool accepts) : accepts_(accepts) { SetName(name); }

    StringArray GetMessagePaths(ObjectStack* stack) override { return Paths("message", stack); }
    StringArray GetParameterPaths(ObjectStack* stack) override { return Paths("parameter", stack); }
    bool MessageAt(const String& text, ObjectStack* stack) override { return Record(text, stack); }
    bool GetParameterAt(const String& path, Variant& value, ObjectStack* stack) override
    {
        if (!Record(path, stack)) {
            return false;
        }
        value = Variant::FromString(GetName());
        return true;
    }
    bool SetParameterAt(const String& path, const Variant& value, ObjectStack* stack) override
    {
        if (!Record(path, stack)) {
            return false;
        }
        written = Text(value.GetString());
        return true;
    }

    int calls = 0;
    bool sawStack = false;
    std::string written;

private:
    bool Record(const String&, ObjectStack* stack)
    {
        ++calls;
        sawStack = sawStack || stack != nullptr;
        return accepts_;
    }
    StringArray Paths(const char* what, ObjectStack* stack)
    {
        Record(String(), stack);
        StringArray paths;
        paths.Append(String::ConcatText(GetName(), "/").AppendText(what));
        return paths;
    }

    bool accepts_;
};

std::vector<std::string> Entries(const StringArray& list)
{
    std::vector<std::string> entries;
    for (const String& entry : list) {
        entries.push_back(Text(entry));
    }
    return entries;
}

TEST(ObjectStackTest, KindAndName)
{
    ObjectStack stack;
    EXPECT_EQ(stack.GetKind(), KindObjectStack);
    EXPECT_EQ(Text(stack.GetClassName()), "Object Stack");
    EXPECT_EQ(Text(stack.GetName()), "Object Stack");
    EXPECT_TRUE(stack.GetLabelConst().IsEmpty());
    EXPECT_EQ(stack.GetChildCount(), 0u);
}

TEST(ObjectStackTest, PushAndPopAroundARoot)
{
    Object root, a, b;
    ObjectStack stack(&root);
    stack.Push(&a);
    stack.Push(&b);
    EXPECT_EQ(stack.GetHeldCount(), 3u);
    EXPECT_EQ(stack.GetHeld(0), &b);
    EXPECT_EQ(stack.GetHeld(1), &a);
    EXPECT_EQ(stack.GetHeld(2), &root);
    EXPECT_EQ(stack.GetHeld(3), nullptr);
    stack.Pop();
    stack.Pop();
    EXPECT_EQ(stack.GetHeldCount(), 1u);
    EXPECT_EQ(stack.GetInnermost(), &root);
    stack.Pop();
    EXPECT_EQ(stack.GetRoot(), nullptr);
    EXPECT_EQ(stack.GetHeldCount(), 0u);
    stack.Pop();
    EXPECT_EQ(stack.GetHeldCount(), 0u);
    // Nothing is counted.
    EXPECT_EQ(root.GetCountWord(), 0u);
    EXPECT_EQ(a.GetCountWord(), 0u);
}

TEST(ObjectStackTest, NullRootTakesTheFirstPushAndGivesItUpAtThePop)
{
    Object a, b;
    ObjectStack stack;
    {
        ObjectStack::Scope outer(&stack, &a);
        EXPECT_EQ(stack.GetRoot(), &a);
        ObjectStack::Scope inner(&stack, &b);
        EXPECT_EQ(stack.GetInnermost(), &b);
        EXPECT_EQ(stack.GetPushed().Capacity(), 1u);
    }
    EXPECT_EQ(stack.GetRoot(), nullptr);
    EXPECT_EQ(stack.GetPushed().Count(), 0u);
    EXPECT_EQ(stack.GetPushed().Capacity(), 1u);
    ObjectStack::Scope none(nullptr, &a);
}

TEST(ObjectStackTest, PushedArrayGrowsToTwiceTheCountPlusOne)
{
    Object root;
    std::vector<Object> objects(9);
    ObjectStack stack(&root);
    const uint32_t capacities[] = {1, 3, 3, 7, 7, 7, 7, 15, 15};
    for (uint32_t i = 0; i < objects.size(); ++i) {
        stack.Push(&objects[i]);
        EXPECT_EQ(stack.GetPushed().Capacity(), capacities[i]) << "push " << i + 1;
    }
    EXPECT_EQ(stack.GetInnermost(), &objects.back());
}

TEST(ObjectStackTest, EmptyStackAnswersNothing)
{
    ObjectStack stack;
    Variant value;
    EXPECT_FALSE(stack.GetParameterAt("./A/x", value, nullptr));
    EXPECT_FALSE(stack.SetParameterAt("./A/x", value, nullptr));
    EXPECT_FALSE(stack.MessageAt("Render", nullptr));
    EXPECT_EQ(stack.GetParameterPaths(nullptr).Count(), 0u);
    EXPECT_EQ(stack.GetMessagePaths(nullptr).Count(), 0u);
}

TEST(ObjectStackTest, WritesGoToTheInnermostObjectThatAccepts)
{
    Enclosing kernel("Kernel", true);
    Enclosing scene("Scene", true);
    Enclosing model("Model", false);
    ObjectStack stack(&kernel);
    stack.Push(&scene);
    stack.Push(&model);

    EXPECT_TRUE(stack.SetParameterAt("./Render/Threads", Variant::FromText("4"), &stack));
    EXPECT_EQ(scene.written, "4");
    EXPECT_EQ(kernel.written, "");
    EXPECT_EQ(model.calls, 1);
    EXPECT_EQ(kernel.calls, 0);

    Variant value;
    EXPECT_TRUE(stack.GetParameterAt("x", value, &stack));
    EXPECT_EQ(Text(value.GetString()), "Scene");
    EXPECT_TRUE(stack.MessageAt("Render", &stack));
    EXPECT_EQ(kernel.calls, 0);

    // The held objects are asked without a stack.
    EXPECT_FALSE(scene.sawStack || model.sawStack);
}

TEST(ObjectStackTest, PathListsConcatenateInnermostFirst)
{
    Enclosing kernel("Kernel", false);
    Enclosing scene("Scene", false);
    ObjectStack stack(&kernel);
    stack.Push(&scene);
    EXPECT_EQ(Entries(stack.GetParameterPaths(&stack)),
              (std::vector<std::string>{"Scene/parameter", "Kernel/parameter"}));
    EXPECT_EQ(Entries(stack.GetMessagePaths(nullptr)), (std::vector<std::string>{"Scene/message", "Kernel/message"}));
    Variant value;
    EXPECT_FALSE(stack.GetParameterAt("x", value, nullptr));
    EXPECT_FALSE(stack.SetParameterAt("x", value, nullptr));
    EXPECT_FALSE(stack.MessageAt("x", nullptr));
}

}  // namespace
}  // namespace mireo
