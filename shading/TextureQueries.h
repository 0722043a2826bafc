#pragma once
// Questions about a texture answered without rendering it: its kind, its
// single colour or spectrum, and the constant colour or bitmap inside
// weighted and combined textures. Used by editors, the viewport and the
// drivers where the renderer would evaluate the texture per hit.

#include "core/object/ObjectRef.h"
#include "core/object/SpectralCurve.h"

namespace mireo {

class BitmapEvaluator;
class BlackBodyEvaluator;
class ProceduralEvaluator;
class SpectralFunction;
class TextureEvaluator;

// The texture's evaluator; null for an empty reference, a non-texture or a
// texture without one.
TextureEvaluator* TextureEvaluatorOf(const ObjectRef& texture);

bool IsTextureEmpty(const ObjectRef& texture);
bool IsUniformColorTexture(const ObjectRef& texture);
bool IsConstantTexture(const ObjectRef& texture);
bool IsBitmapTexture(const ObjectRef& texture);
bool IsProceduralTexture(const ObjectRef& texture);
bool IsCompoundTexture(const ObjectRef& texture);
const ProceduralEvaluator* AsProceduralTextureEvaluator(const TextureEvaluator* evaluator);

// RGB of any colour value, clamped below at 0, display-encoded (x^0.45454544)
// unless linear.
void SpectralToRgb(const SpectralFunction& value, bool linear, float rgb[3]);
void BlackBodyToRgb(const BlackBodyEvaluator& evaluator, bool linear, float rgb[3]);
// The colour of a Constant, Black Body or Constant Spectrum texture; black
// for any other.
void GetUniformTextureColor(const ObjectRef& texture, bool linear, float rgb[3]);
// The texture's colour as an 81-sample curve over 380-780 nm normalised to
// luminance 1 (a black curve stays unscaled); the empty curve for other
// textures.
void GetUniformTextureSpectrum(const ObjectRef& texture, SpectralCurve& out);
// Complements a Constant or Constant Spectrum texture in place.
bool ComplementUniformTexture(const ObjectRef& texture);

// The constant colour inside a Constant, Weighted or Combined evaluator
// (normalised to its largest component above 1 for a Constant), with its
// intensity; false when there is none.
bool FindConstantColor(const TextureEvaluator* evaluator, float rgb[3], float& intensity);
// The same over the direct children only; black with intensity 0 when none.
void FindConstantColorShallow(const TextureEvaluator* evaluator, float rgb[3], float& intensity);
// The bitmap evaluator inside, with its weight; null when none.
const BitmapEvaluator* FindBitmapEvaluator(const TextureEvaluator* evaluator, float& weight);
const BitmapEvaluator* FindBitmapEvaluatorShallow(const TextureEvaluator* evaluator, float& weight);

}  // namespace mireo
