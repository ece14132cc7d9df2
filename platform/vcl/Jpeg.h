#pragma once
// JPEG pictures, decoded and encoded with libjpeg.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/vcl/Graphics.h"

class EJPEG : public EInvalidGraphic {
    HLV_CLASS(EJPEG, EInvalidGraphic)
public:
    using EInvalidGraphic::EInvalidGraphic;
};

class TJPEGImage : public TGraphic {
    HLV_CLASS(TJPEGImage, TGraphic)
public:
    TJPEGImage();
    ~TJPEGImage() override;

    int Width() const override;
    int Height() const override;
    // 1..100; used when the picture is next compressed.
    int CompressionQuality = 90;
    bool Grayscale = false;

    void LoadFromFile(const std::string& FileName) override;
    void SaveToFile(const std::string& FileName) const override;
    void LoadFromBytes(const std::vector<uint8_t>& Data);
    // The size a JPEG header declares; false when it has none.
    static bool HeaderSize(const std::vector<uint8_t>& Data, int& W, int& H);
    // The compressed form: the bytes read, or the pixels compressed now.
    std::vector<uint8_t> SaveToBytes() const;
    // From a bitmap (compressed on save) or another JPEG.
    void Assign(const TPersistent* Source) override;
    const TImageData* ImageData() const override;
    void Compress();
    void DIBNeeded() {}

private:
    std::unique_ptr<TImageData> FData;
    mutable std::vector<uint8_t> FBytes;
};
