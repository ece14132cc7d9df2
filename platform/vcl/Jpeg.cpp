/*
 * Reads and writes JPEG pictures through libjpeg, holding the decoded pixels as a 32-bit RGB
 * QImage beside the compressed bytes. Decode, ReadSize and Encode send libjpeg's fatal errors
 * through ErrorExit, which jumps back to their setjmp point so they can destroy the codec and
 * return false. A load keeps the bytes it was given, so saving returns them untouched. Assign from
 * another graphic keeps only pixels, so the next SaveToBytes or Compress encodes them and caches
 * the result.
 */
#include "platform/vcl/Jpeg.h"

#include <csetjmp>
#include <cstdio>

#include <jpeglib.h>

#include "platform/rtl/CodePage.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/private/QtPeer.h"

namespace {

// Pub must stay the first member, because ErrorExit gets only the jpeg_error_mgr pointer libjpeg
// holds and casts it back to the whole struct.
struct TJpegError {
    jpeg_error_mgr Pub;
    std::jmp_buf Jump;
    char Text[JMSG_LENGTH_MAX];
};

// Replaces libjpeg's default fatal handler, which exits the process; the message is formatted
// before the jump because the codec is destroyed after it.
void ErrorExit(j_common_ptr Info)
{
    TJpegError* E = reinterpret_cast<TJpegError*>(Info->err);
    (*Info->err->format_message)(Info, E->Text);
    std::longjmp(E->Jump, 1);
}

// Drops warnings and trace messages instead of printing them to stderr.
void NoOutput(j_common_ptr) {}

// Plain C-style functions: nothing with a destructor lives across setjmp.
bool Decode(const std::vector<uint8_t>& Data, QImage& Out, char* Why)
{
    jpeg_decompress_struct Info;
    TJpegError Err;
    Info.err = jpeg_std_error(&Err.Pub);
    Err.Pub.error_exit = ErrorExit;
    Err.Pub.output_message = NoOutput;
    Err.Text[0] = 0;
    // setjmp returns 0 on the way in; ErrorExit's longjmp comes back here with 1, and the codec is
    // destroyed from whatever state the failure left.
    if (setjmp(Err.Jump)) {
        std::snprintf(Why, JMSG_LENGTH_MAX, "%s", Err.Text);
        jpeg_destroy_decompress(&Info);
        return false;
    }
    jpeg_create_decompress(&Info);
    jpeg_mem_src(&Info, const_cast<unsigned char*>(Data.data()), static_cast<unsigned long>(Data.size()));
    jpeg_read_header(&Info, TRUE);
    // The header's size is trusted no further than a printout can use, and
    // before the decoder or the image allocates anything for it.
    if ((long long)Info.image_width * Info.image_height > MaxPicturePixels) {
        std::snprintf(Why, JMSG_LENGTH_MAX, "obraz za duży (%u x %u pikseli)", unsigned(Info.image_width),
                      unsigned(Info.image_height));
        jpeg_destroy_decompress(&Info);
        return false;
    }
    // Three bytes per pixel whatever the file's colour space, which the row widening below depends
    // on.
    Info.out_color_space = JCS_RGB;
    jpeg_start_decompress(&Info);
    Out = QImage(int(Info.output_width), int(Info.output_height), QImage::Format_RGB32);
    if (Out.isNull()) {
        std::snprintf(Why, JMSG_LENGTH_MAX, "brak pamięci na obraz %u x %u", unsigned(Info.output_width),
                      unsigned(Info.output_height));
        jpeg_destroy_decompress(&Info);
        return false;
    }
    while (Info.output_scanline < Info.output_height) {
        int Y = int(Info.output_scanline);
        unsigned char* Row = Out.scanLine(Y);
        // Decode in place at the end of the 32-bit row, then widen.
        unsigned char* Tmp = Row + Info.output_width;
        JSAMPROW Rows[1] = {Tmp};
        jpeg_read_scanlines(&Info, Rows, 1);
        QRgb* Dst = reinterpret_cast<QRgb*>(Row);
        // With width 4 the row is 16 bytes and Tmp starts at byte 4; pixel X's source lies at byte
        // 4+3X, never below the 4X where its widened form goes, and is read before that write.
        for (unsigned X = 0; X < Info.output_width; ++X)
            Dst[X] = qRgb(Tmp[3 * X], Tmp[3 * X + 1], Tmp[3 * X + 2]);
    }
    jpeg_finish_decompress(&Info);
    jpeg_destroy_decompress(&Info);
    return true;
}

// Reads only the header; W and H are left untouched when it fails.
bool ReadSize(const std::vector<uint8_t>& Data, int& W, int& H)
{
    jpeg_decompress_struct Info;
    TJpegError Err;
    Info.err = jpeg_std_error(&Err.Pub);
    Err.Pub.error_exit = ErrorExit;
    Err.Pub.output_message = NoOutput;
    if (setjmp(Err.Jump)) {
        jpeg_destroy_decompress(&Info);
        return false;
    }
    jpeg_create_decompress(&Info);
    jpeg_mem_src(&Info, const_cast<unsigned char*>(Data.data()), static_cast<unsigned long>(Data.size()));
    jpeg_read_header(&Info, TRUE);
    W = int(Info.image_width);
    H = int(Info.image_height);
    jpeg_destroy_decompress(&Info);
    return true;
}

// Img must hold 32-bit pixels; jpeg_mem_dest allocates and grows *Buf, which the caller frees
// whether or not this succeeds.
bool Encode(const QImage& Img, int Quality, bool Gray, unsigned char** Buf, unsigned long* Size, char* Why)
{
    jpeg_compress_struct Info;
    TJpegError Err;
    Info.err = jpeg_std_error(&Err.Pub);
    Err.Pub.error_exit = ErrorExit;
    Err.Pub.output_message = NoOutput;
    Err.Text[0] = 0;
    // Static, so no object with a destructor lives in this frame across the longjmp; its capacity
    // carries over between calls on one thread.
    static thread_local std::vector<unsigned char> Line;
    if (setjmp(Err.Jump)) {
        std::snprintf(Why, JMSG_LENGTH_MAX, "%s", Err.Text);
        jpeg_destroy_compress(&Info);
        return false;
    }
    jpeg_create_compress(&Info);
    jpeg_mem_dest(&Info, Buf, Size);
    Info.image_width = JDIMENSION(Img.width());
    Info.image_height = JDIMENSION(Img.height());
    Info.input_components = Gray ? 1 : 3;
    Info.in_color_space = Gray ? JCS_GRAYSCALE : JCS_RGB;
    jpeg_set_defaults(&Info);
    jpeg_set_quality(&Info, Quality, TRUE);
    jpeg_start_compress(&Info, TRUE);
    Line.resize(size_t(Img.width()) * 3);
    while (Info.next_scanline < Info.image_height) {
        const QRgb* Src = reinterpret_cast<const QRgb*>(Img.constScanLine(int(Info.next_scanline)));
        for (int X = 0; X < Img.width(); ++X) {
            if (Gray) {
                Line[size_t(X)] = static_cast<unsigned char>(qGray(Src[X]));
            } else {
                Line[size_t(3 * X)] = static_cast<unsigned char>(qRed(Src[X]));
                Line[size_t(3 * X + 1)] = static_cast<unsigned char>(qGreen(Src[X]));
                Line[size_t(3 * X + 2)] = static_cast<unsigned char>(qBlue(Src[X]));
            }
        }
        JSAMPROW Rows[1] = {Line.data()};
        jpeg_write_scanlines(&Info, Rows, 1);
    }
    jpeg_finish_compress(&Info);
    jpeg_destroy_compress(&Info);
    return true;
}

}  // namespace

TJPEGImage::TJPEGImage() : FData(std::make_unique<TImageData>()) {}
TJPEGImage::~TJPEGImage() = default;

int TJPEGImage::Width() const { return FData->Image.width(); }
int TJPEGImage::Height() const { return FData->Image.height(); }

// Decodes into a local image, so a failed load leaves the current picture and bytes as they were.
void TJPEGImage::LoadFromBytes(const std::vector<uint8_t>& Data)
{
    QImage Img;
    char Why[JMSG_LENGTH_MAX] = {0};
    if (Data.empty() || !Decode(Data, Img, Why))
        throw EJPEG(std::string("Błąd obrazu JPEG: ") + (Why[0] ? Why : "brak danych"));
    FData->Image = Img;
    FBytes = Data;
    Changed();
}

bool TJPEGImage::HeaderSize(const std::vector<uint8_t>& Data, int& W, int& H)
{
    return !Data.empty() && ReadSize(Data, W, H);
}

void TJPEGImage::LoadFromFile(const std::string& FileName)
{
    const std::vector<uint8_t> Data = vclqt::PictureFileBytes(FileName);
    try {
        LoadFromBytes(Data);
    } catch (EJPEG& E) {
        E.Message += " (" + FileName + ")";
        throw;
    }
}

std::vector<uint8_t> TJPEGImage::SaveToBytes() const
{
    // Encodes only when no bytes are cached and there are pixels; an empty picture yields an empty
    // vector.
    if (FBytes.empty() && !FData->Image.isNull()) {
        unsigned char* Buf = nullptr;
        unsigned long Size = 0;
        char Why[JMSG_LENGTH_MAX] = {0};
        int Q = CompressionQuality < 1 ? 1 : CompressionQuality > 100 ? 100 : CompressionQuality;
        bool Ok = Encode(FData->Image, Q, Grayscale, &Buf, &Size, Why);
        if (Ok)
            FBytes.assign(Buf, Buf + Size);
        std::free(Buf);
        if (!Ok)
            throw EJPEG(std::string("Błąd kompresji JPEG: ") + Why);
    }
    return FBytes;
}

void TJPEGImage::SaveToFile(const std::string& FileName) const
{
    std::vector<uint8_t> Data = SaveToBytes();
    try {
        WriteFileAtomic(FileName, std::string(Data.begin(), Data.end()));
    } catch (const EOSError&) {
        throw EFCreateError("Nie można zapisać pliku " + FileName);
    }
}

void TJPEGImage::Assign(const TPersistent* Source)
{
    if (const TJPEGImage* J = dynamic_cast<const TJPEGImage*>(Source)) {
        if (J == this)
            return;
        FData->Image = J->FData->Image;
        FBytes = J->FBytes;
        CompressionQuality = J->CompressionQuality;
        Grayscale = J->Grayscale;
        Changed();
        return;
    }
    const TGraphic* G = dynamic_cast<const TGraphic*>(Source);
    if (!G) {
        if (const TPicture* P = dynamic_cast<const TPicture*>(Source))
            G = P->Graphic();
    }
    if (!G) {
        TPersistent::Assign(Source);
        return;
    }
    const TImageData* D = G->ImageData();
    // Converted to RGB32 because Encode reads each row as QRgb values; a graphic without image
    // data leaves an empty picture.
    FData->Image = D ? D->Image.convertToFormat(QImage::Format_RGB32) : QImage();
    FBytes.clear();
    Changed();
}

const TImageData* TJPEGImage::ImageData() const { return FData.get(); }

// Encodes now and caches the result, so later saves reuse it and an encoding error shows here.
void TJPEGImage::Compress() { (void)SaveToBytes(); }
