// Messages and parameters of an object tree reached by path.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "core/object/Object.h"
#include "core/object/ObjectStack.h"
#include "core/object/Variant.h"
#include "tests/CaseText.h"

namespace mireo {
namespace {

std::string Text(const String& s)
{
    return std::string(s.GetText(), s.Length());
}

std::vector<std::string> Texts(const StringArray& list)
{
    std::vector<std::string> out;
    for (const String& s : list) {
        out.push_back(Text(s));
    }
    return out;
}

// A test object with named typed parameters, list children and messages.
// It records what its primitives were asked and what the stack held then.
class Node : public Object {
public:
    Node(const char* label, ObjectKind kind = KindObject, const char* className = nullptr)
        : kind_(kind), className_(className)
    {
        SetName(label);
    }

    Node& Add(const char* name, Variant value)
    {
        names_.emplace_back(name);
        values_.push_back(value);
        return *this;
    }
    Node* AddChild(Node* child)
    {
        ObjectRef reference;
        reference.InitNew(child);
        children_.push_back(reference);
        return child;
    }
    void AddEmptyChild() { children_.emplace_back(); }
    void AddSharedChild(Object* child) { children_.emplace_back(child); }

    ObjectKind GetKind() const override { return kind_; }
    String GetClassName() const override { return className_ ? String(className_) : Object::GetClassName(); }

    uint32_t GetChildCount() const override { return uint32_t(children_.size()); }
    ObjectRef* GetChildSlot(uint32_t index) override
    {
        return index < children_.size() ? &children_[index] : nullptr;
    }

    StringArray GetParameterNames(ObjectStack*) override
    {
        StringArray list;
        for (const std::string& name : names_) {
            list.Append(name.c_str());
        }
        return list;
    }
    bool GetParameter(const String& name, Variant& value, ObjectStack* stack) override
    {
        ++gets;
        RecordStack(stack);
        const int i = Find(name);
        if (i < 0) {
            return false;
        }
        value = values_[i];
        return true;
    }
    bool SetParameter(const String& name, const Variant& value, ObjectStack* stack) override
    {
        RecordStack(stack);
        const int i = Find(name);
        if (i < 0 || readOnly) {
            return false;
        }
        values_[i] = value;
        ++sets;
        return true;
    }
    String GetParameterHelp(const String& name, ObjectStack*) override
    {
        return Find(name) >= 0 ? String(("Help " + Text(name)).c_str()) : String();
    }
    StringArray GetParameterOptions(const String& name, ObjectStack*) override
    {
        StringArray options;
        if (Find(name) >= 0 && Text(name) == "Mode") {
            options.Append("Fast");
            options.Append("Slow");
        }
        return options;
    }
    bool GetParameterRange(const String& name, float& minimum, float& maximum, float& step, ObjectStack*) override
    {
        if (Find(name) < 0) {
            return false;
        }
        minimum = 0.0f;
        maximum = 10.0f;
        step = 0.5f;
        return true;
    }
    bool IsParameterEnabled(const String& name, ObjectStack*) override { return Text(name) != "Disabled"; }

    StringArray GetMessageNames(ObjectStack*) override
    {
        StringArray list;
        for (const std::string& name : messageNames) {
            list.Append(name.c_str());
        }
        return list;
    }
    bool Message(const String& text, ObjectStack* stack) override
    {
        RecordStack(stack);
        received.push_back(Text(text));
        if (onMessage) {
            onMessage(Text(text));
        }
        for (const std::string& name : messageNames) {
            if (Text(text).rfind(name, 0) == 0) {
                return true;
            }
        }
        return false;
    }
    String GetMessageHelp(const String& name, ObjectStack*) override
    {
        return String(("About " + Text(name)).c_str());
    }

    float Real(const char* name)
    {
        const int i = Find(name);
        float value = -1.0f;
        if (i >= 0) {
            values_[i].GetReal(value);
        }
        return value;
    }

    int gets = 0;
    int sets = 0;
    bool readOnly = false;
    std::vector<std::string> messageNames;
    std::vector<std::string> received;
    std::function<void(const std::string&)> onMessage;
    // Innermost held object of the stack at the last primitive call.
    Object* innermost = nullptr;
    uint32_t heldCount = 0;

private:
    int Find(const String& name) const
    {
        for (size_t i = 0; i < names_.size(); ++i) {
            if (names_[i] == Text(name)) {
                return int(i);
            }
        }
        return -1;
    }
    void RecordStack(ObjectStack* stack)
    {
        innermost = stack ? stack->GetInnermost() : nullptr;
        heldCount = stack ? stack->GetHeldCount() : 0;
    }

    ObjectKind kind_;
    const char* className_;
    std::vector<std::string> names_;
    std::vector<Variant> values_;
    std::vector<ObjectRef> children_;
};

// Root
//   Diffuse  (Texture, class "Bitmap")  Scale 1, Mode, Enabled true
//     Tex    (Texture, class "Checker") Scale 5, Color
//   Specular (Texture, class "Checker") Scale 2
//   Base     (Material, class "Plastic") Scale 3, Enabled false
//     Deep   (Object)                   Scale 4
//   (empty slot)
class TreeTest : public testing::Test {
protected:
    TreeTest()
    {
        rootRef.InitNew(root = new Node("Root"));
        root->Add("Threads", Variant::FromInteger(4));
        diffuse = root->AddChild(new Node("Diffuse", KindTexture, "Bitmap"));
        diffuse->Add("Scale", Variant::FromReal(1.0f))
            .Add("Mode", Variant::FromText("Fast"))
            .Add("Enabled", Variant::FromBoolean(true));
        tex = diffuse->AddChild(new Node("Tex", KindTexture, "Checker"));
        tex->Add("Scale", Variant::FromReal(5.0f)).Add("Color", Variant::FromRgb(1, 0, 0));
        specular = root->AddChild(new Node("Specular", KindTexture, "Checker"));
        specular->Add("Scale", Variant::FromReal(2.0f));
        base = root->AddChild(new Node("Base", KindMaterial, "Plastic"));
        base->Add("Scale", Variant::FromReal(3.0f)).Add("Enabled", Variant::FromBoolean(false));
        deep = base->AddChild(new Node("Deep"));
        deep->Add("Scale", Variant::FromReal(4.0f)).Add("Depth", Variant::FromReal(4.5f));
        root->AddEmptyChild();
    }

    // The value read at the path, or -1 when nothing answers.
    float Read(const char* path)
    {
        Variant value;
        float real = -1.0f;
        if (root->GetParameterAt(path, value, nullptr)) {
            value.GetReal(real);
        }
        return real;
    }

    ObjectRef rootRef;
    Node* root;
    Node* diffuse;
    Node* tex;
    Node* specular;
    Node* base;
    Node* deep;
};

struct ReadCase {
    const char* path;
    float expected;  // -1: nothing answers
};
void PrintTo(const ReadCase& c, std::ostream* os) { *os << CaseText(c.path); }

class PathReadTest : public TreeTest, public testing::WithParamInterface<ReadCase> {};

TEST_P(PathReadTest, ReadsFirstAnswer)
{
    EXPECT_EQ(Read(GetParam().path), GetParam().expected) << GetParam().path;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PathReadTest,
    testing::Values(
        // Plain names and exact child names.
        ReadCase{"Threads", 4}, ReadCase{"Scale", -1}, ReadCase{"./Diffuse/Scale", 1},
        ReadCase{"./Diffuse/Tex/Scale", 5}, ReadCase{"./Base/Deep/Scale", 4}, ReadCase{"./Diffuse", -1},
        ReadCase{"./Diffuse/", -1}, ReadCase{"./diffuse/Scale", -1}, ReadCase{"./Diffuse2/Scale", -1},
        // Wildcards: the first child in index order that answers.
        ReadCase{"./*/Scale", 1}, ReadCase{"./*/Deep/Scale", 4}, ReadCase{"./*/*/Scale", 5},
        // Selectors.
        ReadCase{"./*/{label:Checker}/Scale", 2}, ReadCase{"./*/{label:Plastic,Checker}/Scale", 2},
        ReadCase{"./*/{label:Diffuse}/Scale", -1}, ReadCase{"./*/{type:Material}/Scale", 3},
        ReadCase{"./*/{type:Material,Texture}/Scale", 1}, ReadCase{"./*/{type:,,}/Scale", -1},
        ReadCase{"./*/{index:1}/Scale", 2}, ReadCase{"./*/{index:2-5}/Scale", 3},
        ReadCase{"./*/{type:Texture}/{index:1}/Scale", 2}, ReadCase{"./*/{type:Texture}/{label:Checker}/Scale", 2},
        ReadCase{"./*/{property:Enabled=0}/Scale", 3}, ReadCase{"./*/{Enabled=1}/Scale", 1},
        ReadCase{"./*/{Enabled=true}/Scale", -1}, ReadCase{"./*/{Scale=2,3}/Scale", 2},
        ReadCase{"./*/{Missing=1}/Scale", -1}, ReadCase{"./Diffuse/{label:Bitmap}/Scale", 1},
        ReadCase{"./Diffuse/{label:Checker}/Scale", -1},
        // Any depth: each child first with the rest, then its subtree.
        ReadCase{"./*/.../Depth", 4.5f}, ReadCase{"./Base/.../Scale", 3}, ReadCase{"./*/{label:Checker}/.../Scale", 2},
        // Malformed: unclosed or broken braces are child names, empty segments and
        // unreadable index lists match nothing.
        ReadCase{"./{label:Bitmap/Scale", -1}, ReadCase{"./*/{label:Bitmap/Scale", -1},
        ReadCase{"./*/{index:x}/Scale", -1}, ReadCase{"./*/{index:}/Scale", -1}, ReadCase{".//Scale", -1},
        ReadCase{"./", -1}, ReadCase{"", -1}, ReadCase{"./*", -1}, ReadCase{"./.../Scale", -1},
        ReadCase{"./*/{}/Scale", -1}, ReadCase{"./*//Scale", -1}));

TEST_F(TreeTest, ReadStopsAtFirstAnswerWriteReachesEveryMatch)
{
    Variant value;
    ASSERT_TRUE(root->GetParameterAt("./*/Scale", value, nullptr));
    EXPECT_EQ(diffuse->gets, 1);
    EXPECT_EQ(specular->gets, 0);
    EXPECT_EQ(base->gets, 0);

    EXPECT_TRUE(root->SetParameterAt("./*/Scale", Variant::FromReal(9.0f), nullptr));
    EXPECT_EQ(diffuse->Real("Scale"), 9.0f);
    EXPECT_EQ(specular->Real("Scale"), 9.0f);
    EXPECT_EQ(base->Real("Scale"), 9.0f);
    EXPECT_EQ(tex->Real("Scale"), 5.0f);  // one level only
}

TEST_F(TreeTest, WriteSucceedsWhenAnyAccepts)
{
    diffuse->readOnly = true;
    base->readOnly = true;
    EXPECT_TRUE(root->SetParameterAt("./*/Scale", Variant::FromReal(7.0f), nullptr));
    EXPECT_EQ(specular->Real("Scale"), 7.0f);
    EXPECT_EQ(diffuse->Real("Scale"), 1.0f);
    specular->readOnly = true;
    EXPECT_FALSE(root->SetParameterAt("./*/Scale", Variant::FromReal(8.0f), nullptr));
}

TEST_F(TreeTest, AnyDepthWriteReachesEverySubtree)
{
    EXPECT_TRUE(root->SetParameterAt("./*/.../Scale", Variant::FromReal(6.0f), nullptr));
    for (Node* node : {diffuse, tex, specular, base, deep}) {
        EXPECT_EQ(node->Real("Scale"), 6.0f) << Text(node->GetName());
    }
}

// A chain of nodes "N1" ... "Nn" below a root, each taking the "Add"
// message and a "Scale" parameter.
struct Chain {
    explicit Chain(int depth)
    {
        rootRef.InitNew(nodes.emplace_back(new Node("Chain")));
        for (int d = 1; d <= depth; ++d) {
            Node* node = nodes.back()->AddChild(new Node(("N" + std::to_string(d)).c_str()));
            node->messageNames = {"Add", "Ping"};
            node->Add("Scale", Variant::FromReal(0.0f));
            nodes.push_back(node);
        }
    }
    static std::string AnyDepth(int pairs, const char* rest)
    {
        std::string path = "./";
        for (int k = 0; k < pairs; ++k) {
            path += "*/.../";
        }
        return path + rest;
    }
    static long Received(const Node* node, const char* text)
    {
        return std::count(node->received.begin(), node->received.end(), text);
    }

    ObjectRef rootRef;
    std::vector<Node*> nodes;  // nodes[d] at depth d
};

TEST(AnyDepthPathTest, EachNodeIsHandledOncePerOperation)
{
    struct Case { int depth, pairs; };
    for (const Case c : {Case{10, 2}, Case{40, 2}, Case{10, 5}, Case{40, 5}}) {
        SCOPED_TRACE(std::to_string(c.depth) + " deep, " + std::to_string(c.pairs) + " pairs");
        Chain chain(c.depth);
        Node* root = chain.nodes[0];
        EXPECT_TRUE(root->MessageAt(Chain::AnyDepth(c.pairs, "Add 1").c_str(), nullptr));
        EXPECT_TRUE(root->SetParameterAt(Chain::AnyDepth(c.pairs, "Scale").c_str(), Variant::FromReal(2.0f), nullptr));
        Variant value;
        EXPECT_FALSE(root->GetParameterAt(Chain::AnyDepth(c.pairs, "Missing").c_str(), value, nullptr));
        for (int d = 1; d <= c.depth; ++d) {
            // Each any-depth pair takes at least one level.
            const int expected = d >= c.pairs ? 1 : 0;
            EXPECT_EQ(Chain::Received(chain.nodes[d], "Add 1"), expected) << "depth " << d;
            EXPECT_EQ(chain.nodes[d]->sets, expected) << "depth " << d;
        }
    }
}

TEST(AnyDepthPathTest, AHandlersOwnPathMessageIsAnOperationOfItsOwn)
{
    // Each node that takes "Add" pings its own subtree: a node is pinged
    // once by each of its ancestors below the root.
    Chain chain(4);
    for (int d = 1; d <= 4; ++d) {
        Node* node = chain.nodes[d];
        node->onMessage = [node](const std::string& text) {
            if (text == "Add") {
                node->MessageAt("./*/.../Ping", nullptr);
            }
        };
    }
    EXPECT_TRUE(chain.nodes[0]->MessageAt("./*/.../Add", nullptr));
    for (int d = 1; d <= 4; ++d) {
        EXPECT_EQ(Chain::Received(chain.nodes[d], "Add"), 1) << "depth " << d;
        EXPECT_EQ(Chain::Received(chain.nodes[d], "Ping"), d - 1) << "depth " << d;
    }
}

TEST_F(TreeTest, ExactNameEndsTheWalk)
{
    // A second child of the same name is never tried.
    Node* twin = root->AddChild(new Node("Diffuse"));
    twin->Add("Other", Variant::FromReal(1.0f));
    EXPECT_EQ(Read("./Diffuse/Other"), -1);
    EXPECT_TRUE(root->SetParameterAt("./Diffuse/Scale", Variant::FromReal(3.0f), nullptr));
    EXPECT_EQ(twin->sets, 0);
}

TEST_F(TreeTest, DirectFormsWriteAndRead)
{
    EXPECT_TRUE(root->SetParameterAtDirect("./*/{label:Checker}/Scale", Variant::FromReal(8.0f), nullptr));
    EXPECT_EQ(specular->Real("Scale"), 8.0f);
    Variant value;
    ASSERT_TRUE(root->GetParameterAtDirect("./Diffuse/Tex/Scale", value, nullptr));
    float real = 0;
    EXPECT_TRUE(value.GetReal(real));
    EXPECT_EQ(real, 5.0f);
}

TEST_F(TreeTest, StackHoldsEnclosingObjectsAndIsRestored)
{
    ObjectStack stack(nullptr);
    Node outer("Outer");
    stack.Push(&outer);
    Variant value;
    ASSERT_TRUE(root->GetParameterAt("./Diffuse/Tex/Scale", value, &stack));
    EXPECT_EQ(tex->innermost, diffuse);
    EXPECT_EQ(tex->heldCount, 3u);  // outer, root, diffuse
    EXPECT_EQ(stack.GetHeldCount(), 1u);
    EXPECT_EQ(stack.GetInnermost(), &outer);

    // Failures and every-match walks leave it as they found it too.
    EXPECT_FALSE(root->GetParameterAt("./*/Nothing", value, &stack));
    EXPECT_TRUE(root->SetParameterAt("./*/.../Scale", Variant::FromReal(1.0f), &stack));
    EXPECT_EQ(stack.GetHeldCount(), 1u);
    // The object's own primitive runs before it is pushed.
    EXPECT_TRUE(root->GetParameterAt("Threads", value, &stack));
    EXPECT_EQ(root->innermost, &outer);
}

TEST_F(TreeTest, HelpTypeOptionsAndRange)
{
    EXPECT_EQ(Text(root->GetParameterHelpAt("./Diffuse/Tex/Scale", nullptr)), "Help Scale");
    EXPECT_EQ(Text(root->GetParameterHelpAt("./Diffuse/Nothing", nullptr)), "");
    EXPECT_EQ(root->GetParameterTypeAt("./*/Scale", nullptr), int32_t(VariantKind::Real));
    EXPECT_EQ(root->GetParameterTypeAt("./*/Color", nullptr), 0);
    EXPECT_EQ(root->GetParameterTypeAt("./Diffuse/Tex/Color", nullptr), int32_t(VariantKind::Rgb));
    EXPECT_EQ(Texts(root->GetParameterOptionsAt("./*/Mode", nullptr)), (std::vector<std::string>{"Fast", "Slow"}));
    EXPECT_TRUE(root->GetParameterOptionsAt("./*/Scale", nullptr).IsEmpty());
    float minimum = -1, maximum = -1, step = -1;
    EXPECT_TRUE(root->GetParameterRangeAt("./Base/Scale", minimum, maximum, step, nullptr));
    EXPECT_EQ(maximum, 10.0f);
    minimum = maximum = step = -1;
    EXPECT_FALSE(root->GetParameterRangeAt("./Nobody/Scale", minimum, maximum, step, nullptr));
    EXPECT_EQ(maximum, -1.0f);
    EXPECT_TRUE(root->HasParameterAt("./*/{type:Material}/Enabled", nullptr));
    EXPECT_FALSE(root->HasParameterAt("./*/{type:Texture}/Nothing", nullptr));
}

TEST_F(TreeTest, OwnParameterHelpIsAnsweredEvenWhenEmpty)
{
    // "./Diffuse/Scale" is itself a parameter name of this object.
    root->Add("./Diffuse/Scale", Variant::FromReal(0.0f));
    EXPECT_EQ(Text(root->GetParameterHelpAt("./Diffuse/Scale", nullptr)), "Help ./Diffuse/Scale");
}

TEST_F(TreeTest, MessagesByPath)
{
    diffuse->messageNames = {"Reload"};
    specular->messageNames = {"Reload"};
    root->messageNames = {"Render"};

    EXPECT_TRUE(root->MessageAt("Render now", nullptr));
    EXPECT_FALSE(root->MessageAt("Reload", nullptr));  // a bare word reaches this object only
    EXPECT_TRUE(diffuse->received.empty());

    EXPECT_TRUE(root->MessageAt("./*/Reload fast", nullptr));
    EXPECT_EQ(diffuse->received.back(), "Reload fast");
    EXPECT_EQ(specular->received.back(), "Reload fast");
    EXPECT_EQ(base->received.back(), "Reload fast");  // reached, declined

    // A "/" in the arguments keeps the text a path at the addressed object.
    EXPECT_FALSE(root->MessageAt("./Diffuse/Reload a/b", nullptr));
    EXPECT_EQ(diffuse->received.back(), "./Reload a/b");

    EXPECT_TRUE(root->HasMessageAt("./Diffuse/Reload", nullptr));
    EXPECT_FALSE(root->HasMessageAt("./Base/Reload", nullptr));
    EXPECT_TRUE(root->HasMessage("Render", nullptr));
    EXPECT_FALSE(root->HasMessage("render", nullptr));
    EXPECT_EQ(Text(root->GetMessageHelpAt("./*/Reload", nullptr)), "About Reload");
    EXPECT_EQ(Text(root->GetMessageHelpAt("./Base/Reload", nullptr)), "");
}

TEST_F(TreeTest, PathListsFollowChildOrder)
{
    EXPECT_EQ(Texts(root->GetParameterPaths(nullptr)),
              (std::vector<std::string>{"Threads", "./Diffuse/Scale", "./Diffuse/Mode", "./Diffuse/Enabled",
                                        "./Diffuse/Tex/Scale", "./Diffuse/Tex/Color", "./Specular/Scale",
                                        "./Base/Scale", "./Base/Enabled", "./Base/Deep/Scale",
                                        "./Base/Deep/Depth"}));
    diffuse->messageNames = {"Reload", "./Sub/Go"};
    root->messageNames = {"Render"};
    EXPECT_EQ(Texts(root->GetMessagePaths(nullptr)),
              (std::vector<std::string>{"Render", "./Diffuse/Reload", "./Diffuse/Sub/Go"}));
}

TEST_F(TreeTest, EnabledStateAtPath)
{
    root->Add("Disabled", Variant::FromInteger(0));
    EXPECT_TRUE(root->IsParameterEnabledAt("Threads", nullptr));
    EXPECT_FALSE(root->IsParameterEnabledAt("Disabled", nullptr));
    EXPECT_TRUE(root->IsParameterEnabledAt("./Background", nullptr));
    EXPECT_FALSE(root->IsParameterEnabledAt("./Nobody/Scale", nullptr));
    EXPECT_TRUE(root->IsParameterEnabledAt("./Diffuse/Tex/Scale", nullptr));
    EXPECT_FALSE(root->IsParameterEnabledAt("./*/Disabled", nullptr));
}

TEST_F(TreeTest, BroadcastByName)
{
    Variant value;
    EXPECT_TRUE(root->GetParameterAtSimple("Scale", value, nullptr, true));
    float real = 0;
    value.GetReal(real);
    EXPECT_EQ(real, 1.0f);  // depth-first: Diffuse before its child
    EXPECT_EQ(specular->gets, 0);

    EXPECT_TRUE(root->GetParameterAtSimple("Scale", value, nullptr, false));
    value.GetReal(real);
    EXPECT_EQ(real, 4.0f);  // the last one in depth-first order prevails

    EXPECT_TRUE(root->SetParameterAtSimple("Scale", Variant::FromReal(2.5f), nullptr, false));
    for (Node* node : {diffuse, tex, specular, base, deep}) {
        EXPECT_EQ(node->Real("Scale"), 2.5f);
    }
    EXPECT_FALSE(root->SetParameterAtSimple("Nothing", Variant::FromReal(1.0f), nullptr, false));

    ObjectStack stack(nullptr);
    EXPECT_TRUE(root->SetParameterAtSimple("Scale", Variant::FromReal(1.5f), &stack, true));
    EXPECT_EQ(stack.GetHeldCount(), 0u);
}

TEST_F(TreeTest, CopyAndCompareParameters)
{
    Node copy("Copy", KindTexture, "Checker");
    copy.Add("Scale", Variant::FromReal(0.0f)).Add("Color", Variant::FromRgb(0, 0, 0));
    copy.readOnly = false;
    EXPECT_EQ(copy.CopyParametersFrom(*tex, nullptr), 2u);
    EXPECT_TRUE(copy.HasEqualParameters(*tex, nullptr));
    EXPECT_EQ(copy.CopyParametersFrom(*base, nullptr), 1u);  // "Enabled" is refused
    EXPECT_FALSE(copy.HasEqualParameters(*tex, nullptr));

    Node a("A"), b("B");
    a.Add("X", Variant::FromInteger(1)).Add("Y", Variant::FromInteger(2));
    b.Add("Y", Variant::FromInteger(2)).Add("X", Variant::FromInteger(1));
    EXPECT_FALSE(a.HasEqualParameters(b, nullptr));  // same names, other order
    Node c("C"), d("D");
    EXPECT_TRUE(c.HasEqualParameters(d, nullptr));
}

TEST(ObjectComparisonTest, ComparesListValuesByParameterType)
{
    // A parameter whose value is a list, passed as a DataPointer.
    class ListNode : public Object {
    public:
        explicit ListNode(Array<float>* list) : list_(list) {}
        StringArray GetParameterNames(ObjectStack*) override
        {
            StringArray names;
            names.Append("Points");
            return names;
        }
        bool GetParameter(const String&, Variant& value, ObjectStack*) override
        {
            value = Variant::FromDataPointer(list_, true);
            return true;
        }
        int32_t GetParameterType(const String&, ObjectStack*) override { return 2010; }

    private:
        Array<float>* list_;
    };
    Array<float> one, same, other;
    for (float f : {1.0f, 2.0f}) {
        one.Append(f);
        same.Append(f);
        other.Append(f + 1);
    }
    ListNode a(&one), b(&same), c(&other);
    EXPECT_TRUE(a.HasEqualParameters(b, nullptr));
    EXPECT_FALSE(a.HasEqualParameters(c, nullptr));
}

TEST_F(TreeTest, StructuralEquality)
{
    EXPECT_TRUE(root->IsEqualTo(*root, nullptr));
    ObjectRef otherRef;
    Node* other = new Node("Root");
    otherRef.InitNew(other);
    other->Add("Threads", Variant::FromInteger(4));
    EXPECT_FALSE(root->IsEqualTo(*other, nullptr));  // child counts differ

    Node a("Same", KindTexture, "Checker"), b("Same", KindTexture, "Checker");
    a.Add("Scale", Variant::FromReal(1.0f));
    b.Add("Scale", Variant::FromReal(1.0f));
    a.AddChild(new Node("Kid"))->Add("X", Variant::FromInteger(1));
    b.AddChild(new Node("Kid"))->Add("X", Variant::FromInteger(1));
    a.AddEmptyChild();
    b.AddEmptyChild();
    EXPECT_TRUE(a.IsEqualTo(b, nullptr));
    b.GetLabel() = "Other";
    EXPECT_FALSE(a.IsEqualTo(b, nullptr));
}

TEST(ObjectCycleTest, WalksOverCyclicChildrenEnd)
{
    // Child lists that lead back to their owner: walks to every depth stop
    // at the nesting limit instead of recursing without end.
    Node a("Loop"), b("Loop");
    std::vector<Node*> children;
    for (Node* owner : {&a, &b}) {
        Node* child = owner->AddChild(new Node("Child"));
        child->AddSharedChild(owner);
        child->AddSharedChild(owner);
        children.push_back(child);
    }
    Variant value;
    EXPECT_FALSE(a.GetParameterAt("./*/.../Missing", value, nullptr));
    EXPECT_FALSE(a.SetParameterAt("./*/.../Missing", value, nullptr));
    EXPECT_FALSE(a.SetParameterAtSimple("Missing", value, nullptr, false));
    EXPECT_FALSE(a.IsEqualTo(b, nullptr));
    EXPECT_TRUE(a.GetParameterPaths(nullptr).IsEmpty());
    // The walks work again afterwards.
    children[0]->Add("Scale", Variant::FromReal(1.0f));
    EXPECT_TRUE(a.GetParameterAt("./Child/Scale", value, nullptr));
    for (Node* child : children) {
        child->RemoveAllChildren();
    }
}

}  // namespace
}  // namespace mireo
