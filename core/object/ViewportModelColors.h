#pragma once
// The two colours with which the viewport draws models: one for plain
// models, one for model packages. Process-wide, set at start-up; a drawing
// pass may dim both for its duration.

#include "core/object/PixelImage.h"

namespace mireo {

class ViewportModelColors {
public:
    static constexpr Rgb8Pixel kModel{200, 200, 200};
    static constexpr Rgb8Pixel kModelPackage{180, 172, 164};
    static constexpr Rgb8Pixel kDimmed{90, 90, 90};

    static inline Rgb8Pixel model = kModel;
    static inline Rgb8Pixel modelPackage = kModelPackage;

    static const Rgb8Pixel& For(bool isPackage) { return isPackage ? modelPackage : model; }

    // Sets both colours to the dimmed grey and restores them when it ends.
    class DimmedPass {
    public:
        DimmedPass() : savedModel_(model), savedPackage_(modelPackage)
        {
            model = kDimmed;
            modelPackage = kDimmed;
        }
        ~DimmedPass()
        {
            model = savedModel_;
            modelPackage = savedPackage_;
        }
        DimmedPass(const DimmedPass&) = delete;
        DimmedPass& operator=(const DimmedPass&) = delete;

    private:
        Rgb8Pixel savedModel_;
        Rgb8Pixel savedPackage_;
    };
};

}  // namespace mireo
