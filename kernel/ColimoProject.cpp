// The COLIMO project: the film's layers as OpenEXR images in a folder and
// an XML project file that names them, for the outside compositing program.

#include "kernel/ColimoProject.h"

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/foundation/FileSystem.h"
#include "kernel/Kernel.h"
#include "core/object/TextureObject.h"
#include "core/object/Appearance.h"
#include "scene/Scene.h"
#include "scene/Display.h"
#include "core/object/Film.h"
#include "shading/BitmapEvaluator.h"
#include "shading/ConstantEvaluator.h"

namespace mireo {

namespace {

constexpr float kDegreesToRadians = 0.017453292f;
const float kUnitWeights[3] = {1.0f, 1.0f, 1.0f};

String Sanitized(const String& name)
{
    String out;
    return SanitizeFileName(name, out, '_');
}

// Text for an XML attribute or element: the markup characters escaped.
std::string XmlText(const String& text)
{
    std::string out;
    for (const char* c = text.GetText(); *c != 0; ++c) {
        switch (*c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        default: out += *c; break;
        }
    }
    return out;
}

template <class T>
std::string Quoted(const T& value)
{
    std::ostringstream text;
    text << '"' << value << '"';
    return text.str();
}

String ChannelName(const std::vector<FilmChannel>& channels, uint32_t index)
{
    return index < channels.size() ? channels[index].name : String();
}

// The first appearance of the scene that answers to the name, or null.
const Appearance* FindAppearance(const Object* scene, const String& name)
{
    if (scene == nullptr || scene->GetKind() != KindScene) {
        return nullptr;
    }
    for (const ObjectRef& slot : static_cast<const Scene*>(scene)->appearanceProxies) {
        if (slot && slot->GetKind() == KindAppearance && slot->HasName(name)) {
            return static_cast<const Appearance*>(slot.Get());
        }
    }
    return nullptr;
}

// Depth-first search for the diffuse texture's evaluator.
TextureEvaluator* FindDiffuseEvaluator(const ObjectRef& slot)
{
    if (!slot) {
        return nullptr;
    }
    Object& object = *slot;
    const uint32_t count = object.GetChildCount();
    for (uint32_t i = 0; i < count; ++i) {
        ObjectRef* child = object.GetChildSlot(i);
        if (child == nullptr || !*child) {
            continue;
        }
        const ObjectKind kind = (*child)->GetKind();
        if (kind == KindTexture) {
            if (object.GetChildName(i).StartsWith("./Diffuse/")) {
                if (TextureEvaluator* evaluator = static_cast<TextureObject&>(**child).GetEvaluator()) {
                    return evaluator;
                }
            }
        } else if (kind == KindMaterial) {
            if (TextureEvaluator* found = FindDiffuseEvaluator(*child)) {
                return found;
            }
        }
    }
    return nullptr;
}

}  // namespace

String& SanitizeFileName(const String& source, String& out, char replacement)
{
    static constexpr char kReserved[] = "\n\\/:*?\"<>|";
    std::vector<char> text(source.GetText(), source.GetText() + source.Length());
    for (char& c : text) {
        for (const char* r = kReserved; *r != 0; ++r) {
            if (c == *r) {
                c = replacement;
                break;
            }
        }
    }
    out = String(text.data(), uint32_t(text.size()));
    return out;
}

bool FindDiffuseTexture(Kernel& kernel, const ObjectRef& slot, const String& texturesFolder, String& textureFile,
                        ColimoTextureMapping& mapping, float colour[3], bool copy)
{
    (void)mapping;  // bitmap evaluators hold no mapping of their own yet
    TextureEvaluator* evaluator = FindDiffuseEvaluator(slot);
    if (evaluator == nullptr) {
        return false;
    }
    if (evaluator->GetEvaluatorType() == BitmapEvaluator::kEvaluatorType) {
        const BitmapEntry* entry = static_cast<BitmapEvaluator*>(evaluator)->entry.Get();
        if (entry == nullptr || kernel.GetBitmapList().IndexOfEntry(entry, false) < 0) {
            return true;
        }
        if (copy) {
            const String fileName = FileNameOfPath(entry->name);
            CopyFileAt(entry->file.GetText(), (texturesFolder + "/" + fileName).GetText(), true);
            textureFile = fileName;
        } else {
            std::vector<char> text(entry->file.GetText(), entry->file.GetText() + entry->file.Length());
            for (char& c : text) {
                c = c == '\\' ? '/' : c;
            }
            textureFile = String(text.data(), uint32_t(text.size()));
        }
        return true;
    }
    if (evaluator->GetEvaluatorType() == ConstantEvaluator::kEvaluatorType) {
        const float* rgb = static_cast<ConstantEvaluator*>(evaluator)->Rgb();
        colour[0] = rgb[0], colour[1] = rgb[1], colour[2] = rgb[2];
    }
    return true;
}

bool Kernel::ExportColimo(const String& path, Film& film, bool fullResolution, bool copyTextures)
{
    // Counts: C output channels without a final "Norm", D material pairs,
    // L lights.
    const std::vector<FilmChannel>& outputs = film.outputChannels;
    const std::vector<FilmChannel>& lights = film.lightChannels;
    uint32_t channelCount = uint32_t(outputs.size());
    if (channelCount != 0 && outputs[channelCount - 1].name == "Norm") {
        --channelCount;
    }
    uint32_t pairs = channelCount / 2;
    for (uint32_t i = 0; i < channelCount; ++i) {
        if ((outputs[i].subtype & Film::kShaderChannelBit) != 0) {
            pairs = i;
            break;
        }
    }
    const uint32_t lightCount = uint32_t(lights.size());

    // Folders beside the project file.
    const String projectPath = ExpandPathMacros(path);
    const uint32_t length = projectPath.Length();
    uint32_t folderEnd = 0;
    for (uint32_t i = 0; i < length; ++i) {
        const char c = projectPath.GetText()[i];
        folderEnd = c == '/' || c == '\\' ? i + 1 : folderEnd;
    }
    const String folder = projectPath.Left(folderEnd);
    const String title = StripFileExtension(FileNameOfPath(projectPath));
    const String layers = folder + title + "Layers";
    const String textures = folder + title + "Textures";
    CreateFolder(layers.GetText(), true);
    if (copyTextures) {
        CreateFolder(textures.GetText(), true);
    }

    // Layers.
    uint32_t sx = 1;
    uint32_t sy = 1;
    if (fullResolution) {
        sx = film.supersamplingX;
        sy = film.supersamplingY;
        film.supersamplingX = film.supersamplingY = 1;
    }
    if (lightCount != 0) {
        const float weight = pairs != 0 ? 1.0f : 0.0f;
        std::vector<float> weights(size_t(lightCount) * 3, weight);
        film.MixLightChannels(weights.data());
    }
    bool result = SaveImageFile(layers + "/Base Render.exr", film, 0, 0, kUnitWeights);
    for (uint32_t k = 0; k < 2 * pairs; ++k) {
        const String file = layers + "/" + Sanitized(ChannelName(outputs, k)) + ".exr";
        result = SaveImageFile(file, film, Film::kOutputChannelList | k, 0, kUnitWeights) && result;
    }
    bool hasDepth = false;
    for (uint32_t k = 2 * pairs; k < outputs.size(); ++k) {
        if (outputs[k].name == "Depth") {
            result = SaveImageFile(layers + "/Depth.exr", film, Film::kOutputChannelList | k, 0, kUnitWeights) &&
                     result;
            hasDepth = true;
            break;
        }
    }
    for (uint32_t l = 0; l < lightCount; ++l) {
        const String file = layers + "/" + Sanitized(lights[l].name) + ".exr";
        result = SaveImageFile(file, film, Film::kLightChannelList | l, 0, kUnitWeights) && result;
    }
    if (fullResolution) {
        film.supersamplingX = sx;
        film.supersamplingY = sy;
    }

    // The project file; its write errors do not change the result.
    std::ofstream out(projectPath.GetText(), std::ios::out | std::ios::trunc);
    out << "<?xml version=" << Quoted("1.0") << "?>\n<COLIMO_SCENE>\n\n";
    out << "\t<GeneralSettings>\n\t\t<fileversion>5</fileversion>\n";
    out << "\t\t<renderer>Mireo Render " << XmlText(GetRevision()) << "</renderer>\n";
    out << "\t\t<inputgamma>1</inputgamma>\n\t\t<outputgamma>2.2</outputgamma>\n\t\t<outputgain>1</outputgain>\n";
    out << "\t\t<supersampling x=" << Quoted(sx) << " y=" << Quoted(sy) << "></supersampling>\n";
    out << "\t\t<spherical>0</spherical>\n\t\t<userelief>0</userelief>\n";
    out << "\t\t<layerbase>Base Render.exr</layerbase>\n";
    if (hasDepth) {
        Object& scene = EnsureCurrentScene();
        Display defaults;
        const Display& display = scene.GetKind() == KindScene && static_cast<Scene&>(scene).display &&
                                         static_cast<Scene&>(scene).display->GetKind() == KindDisplay
                                     ? static_cast<const Display&>(*static_cast<Scene&>(scene).display)
                                     : defaults;
        const float span = display.maxZ - display.minZ;
        float focus = span != 0.0f ? (display.focusDistance - display.minZ) / span : 0.0f;
        focus = focus > 0.0f ? (focus < 1.0f ? focus : 1.0f) : 0.0f;
        out << "\t\t<realcamera>\n";
        out << "\t\t\t<dof focus=" << Quoted(focus) << " fstop=" << Quoted(display.fNumber)
            << " length=" << Quoted(1000.0f * display.focalLength) << " scenesize=" << Quoted(display.maxZ)
            << ">Depth.exr</dof>\n";
        out << "\t\t</realcamera>\n";
    }
    out << "\t</GeneralSettings>\n\n";
    static const char* const kAdjustments = "\t\t<hue>0</hue>\n\t\t<sat>0</sat>\n\t\t<gain>1</gain>\n\t\t<gamma>1</gamma>\n";
    for (uint32_t l = 0; l < lightCount; ++l) {
        out << "\t<ColimoElement name=" << Quoted(XmlText(lights[l].name)) << " id=" << Quoted(l)
            << " class=" << Quoted(4) << ">\n";
        out << "\t\t<blackchannel>" << XmlText(Sanitized(lights[l].name)) << ".exr</blackchannel>\n";
        out << "\t\t<shaderchannel></shaderchannel>\n" << kAdjustments;
        out << "\t\t<color r=" << Quoted(0.5f) << " g=" << Quoted(0.5f) << " b=" << Quoted(0.5f) << ">1</color>\n";
        out << "\t</ColimoElement>\n\n";
    }
    for (uint32_t i = 0; i < pairs; ++i) {
        const String black = ChannelName(outputs, i);
        out << "\t<ColimoElement name=" << Quoted(XmlText(black)) << " id=" << Quoted(i) << " class=" << Quoted(0)
            << ">\n";
        out << "\t\t<blackchannel>" << XmlText(Sanitized(black)) << ".exr</blackchannel>\n";
        out << "\t\t<shaderchannel>" << XmlText(Sanitized(ChannelName(outputs, pairs + i)))
            << ".exr</shaderchannel>\n"
            << kAdjustments;
        float colour[3] = {0.5f, 0.5f, 0.5f};
        String textureFile;
        ColimoTextureMapping mapping;
        const Appearance* appearance = FindAppearance(GetCurrentScene(), black);
        if (appearance == nullptr) {
            result = false;
        } else {
            FindDiffuseTexture(*this, appearance->material, textures, textureFile, mapping, colour, copyTextures);
        }
        if (!textureFile.IsEmpty()) {
            out << "\t\t<texture enable=" << Quoted(1) << " pU=" << Quoted(mapping.offsetX)
                << " pV=" << Quoted(mapping.offsetY) << " tU=" << Quoted(mapping.uvScaleX)
                << " tV=" << Quoted(mapping.uvScaleY) << " rot=" << Quoted(mapping.rotation * kDegreesToRadians)
                << ">" << XmlText(textureFile) << "</texture>\n";
        } else {
            out << "\t\t<color r=" << Quoted(colour[0]) << " g=" << Quoted(colour[1]) << " b=" << Quoted(colour[2])
                << ">0</color>\n";
        }
        out << "\t</ColimoElement>\n\n";
    }
    out << "</COLIMO_SCENE>\n";
    return result;
}

}  // namespace mireo
