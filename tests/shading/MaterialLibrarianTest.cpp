#include "shading/MaterialLibrarian.h"

#include <gtest/gtest.h>

#include <string>

#include "core/object/Variant.h"
#include "shading/ConstantTexture.h"

namespace mireo {
namespace {

std::string Text(const String& s) { return s.GetText() != nullptr ? s.GetText() : ""; }

TEST(MaterialLibrarian, IdentityAndDefaults)
{
    MaterialLibrarian librarian;
    EXPECT_EQ(librarian.GetKind(), KindMaterialLibrarian);
    EXPECT_EQ(Text(librarian.GetClassName()), "Material Librarian");
    EXPECT_TRUE(librarian.GetRevision().IsEmpty());
    ObjectRef copy;
    copy.InitNew(new MaterialLibrarian());
    librarian.Clone(copy);
    EXPECT_FALSE(copy) << "the librarian does not clone";
}

TEST(MaterialLibrarian, ChildrenAreAppendedWhateverTheirName)
{
    MaterialLibrarian librarian;
    ObjectRef first;
    first.InitNew(new ConstantTexture(1.0f, 0.0f, 0.0f));
    ObjectRef second;
    second.InitNew(new ConstantTexture(0.0f, 1.0f, 0.0f));
    ObjectRef* a = librarian.SetChildByName(String("Same"), first, KindTexture);
    ObjectRef* b = librarian.SetChildByName(String("Same"), second, KindMaterial);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(librarian.GetChildCount(), 2u);
    EXPECT_EQ(librarian.GetChildSlot(0)->Get(), first.Get());
    EXPECT_EQ(librarian.GetChildSlot(1)->Get(), second.Get());
    EXPECT_EQ(librarian.GetChildSlot(2), nullptr);
    EXPECT_EQ(librarian.GetChildSlotConst(7), nullptr);
    // The librarian holds its own reference.
    second.Release();
    EXPECT_TRUE(*librarian.GetChildSlot(1));
}

TEST(MaterialLibrarian, ImagesFilenameParameter)
{
    MaterialLibrarian librarian;
    StringArray names = librarian.GetParameterNames(nullptr);
    ASSERT_EQ(names.Count(), 1u);
    EXPECT_EQ(Text(names[0]), "Images Filename");

    EXPECT_TRUE(librarian.SetParameter(String("Images Filename"), Variant::FromString(String("lib.png")), nullptr));
    Variant value;
    ASSERT_TRUE(librarian.GetParameter(String("Images Filename"), value, nullptr));
    EXPECT_EQ(Text(value.GetString()), "lib.png");

    struct Case {
        const char* name;
        Variant value;
        bool accepted;
        const char* stored;
    };
    const Case cases[] = {
        {"images filename", Variant::FromString(String("other.png")), false, "lib.png"},
        {"Images Filename ", Variant::FromString(String("other.png")), false, "lib.png"},
        // A value that is no text stores the empty name.
        {"Images Filename", Variant::FromReal(2.0f), true, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(librarian.SetParameter(String(c.name), c.value, nullptr), c.accepted) << c.name;
        EXPECT_EQ(Text(librarian.imagesFilename), c.stored) << c.name;
        Variant read;
        EXPECT_EQ(librarian.GetParameter(String(c.name), read, nullptr), c.accepted) << c.name;
    }
}

}  // namespace
}  // namespace mireo
