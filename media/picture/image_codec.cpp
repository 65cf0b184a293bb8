/*
 * Turns JPEG and PNG bytes into premultiplied 32-bit pixels, writes pixels back as JPEG, and reads
 * or rewrites the EXIF data that goes with a picture. CaaDecodeImage picks a decoder by the
 * leading bytes, and both decoders check the dimensions before they allocate pixels and decode the
 * whole picture even when the caller wants only the facts. Errors inside libjpeg and libpng come
 * back through longjmp to a setjmp point that destroys the library object and returns false. The
 * decoders report the orientation but do not apply it: a caller passes it to CaaOrientPixels, and
 * takes the block from CaaExifWithoutOrientation for the turned copy.
 */
#include "media/picture/image_codec.h"

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <jerror.h>
#include <jpeglib.h>
#include <libexif/exif-data.h>
#include <png.h>

namespace {

// The sides are bounded before the area, and the product is formed in 64 bits, so it cannot wrap.
// 16384 x 4096 is exactly 2^26 pixels and passes; 16384 x 4097 is refused.
bool SizeAcceptable(uint64_t w, uint64_t h) {
  return w > 0 && h > 0 && w <= kCaaMaxImageSide && h <= kCaaMaxImageSide &&
         w * h <= kCaaMaxImagePixels;
}

// --- EXIF ------------------------------------------------------------------------------

struct ExifFacts {
  int32_t orientation = 1;
  float resX = 0, resY = 0;
};

// Gives 0, the "not stated" value of CaaImageInfo, for a missing entry, a wrong format, fewer than
// the 8 bytes a rational takes, or a zero denominator.
float Rational(ExifEntry* e, ExifByteOrder order) {
  if (!e || e->format != EXIF_FORMAT_RATIONAL || e->components < 1 || e->size < 8) return 0;
  ExifRational r = exif_get_rational(e->data, order);
  return r.denominator ? static_cast<float>(r.numerator) / r.denominator : 0;
}

// Falls back to orientation 1 and resolution 0 for whatever the block lacks or states in a form
// that is not expected.
ExifFacts ReadExif(const uint8_t* app1, size_t size) {
  ExifFacts facts;
  ExifData* ed = exif_data_new_from_data(app1, static_cast<unsigned>(size));
  if (!ed) return facts;
  const ExifByteOrder order = exif_data_get_byte_order(ed);
  ExifEntry* e = exif_content_get_entry(ed->ifd[EXIF_IFD_0], EXIF_TAG_ORIENTATION);
  if (e && e->format == EXIF_FORMAT_SHORT && e->components >= 1 && e->size >= 2) {
    const int v = exif_get_short(e->data, order);
    if (v >= 1 && v <= 8) facts.orientation = v;
  }
  float x = Rational(exif_content_get_entry(ed->ifd[EXIF_IFD_0], EXIF_TAG_X_RESOLUTION), order);
  float y = Rational(exif_content_get_entry(ed->ifd[EXIF_IFD_0], EXIF_TAG_Y_RESOLUTION), order);
  ExifEntry* unit = exif_content_get_entry(ed->ifd[EXIF_IFD_0], EXIF_TAG_RESOLUTION_UNIT);
  // In EXIF, unit 2 is the inch and also the default when the tag is absent; 3 is the centimetre.
  // Any other unit leaves both resolutions at 0.
  int u = 2;
  if (unit && unit->format == EXIF_FORMAT_SHORT && unit->size >= 2)
    u = exif_get_short(unit->data, order);
  // Per centimetre to per inch: 100 becomes 254.
  if (u == 3) {
    x *= 2.54f;
    y *= 2.54f;
  }
  if (u == 2 || u == 3) {
    facts.resX = x;
    facts.resY = y;
  }
  exif_data_unref(ed);
  return facts;
}

// --- JPEG ------------------------------------------------------------------------------

struct JpegError {
  // Must stay the first member: JpegFail casts the library's pointer to this manager back to the
  // whole JpegError.
  jpeg_error_mgr mgr;
  jmp_buf jump;
};

// libjpeg requires that error_exit does not return, so control jumps to the setjmp of the decoder
// or encoder that is running.
[[noreturn]] void JpegFail(j_common_ptr cinfo) {
  longjmp(reinterpret_cast<JpegError*>(cinfo->err)->jump, 1);
}

// A file that ends before its last scan is refused rather than padded with grey.
void JpegMessage(j_common_ptr cinfo, int level) {
  // Warnings arrive with level -1 and trace messages with 0 or more. Everything but the premature
  // end is dropped, and decoding goes on.
  if (level < 0 && cinfo->err->msg_code == JWRN_JPEG_EOF) JpegFail(cinfo);
}

void JpegSilent(j_common_ptr) {}

// APP1 is used for other data such as XMP too, so the six-byte prefix decides, and something must
// follow it.
bool IsExifMarker(jpeg_saved_marker_ptr m) {
  return m->marker == JPEG_APP0 + 1 && m->data_length > 6 &&
         std::memcmp(m->data, "Exif\0\0", 6) == 0;
}

// Decodes into `out` (may be null). Nothing with a destructor lives between setjmp and
// the calls that may jump back to it.
bool DecodeJpeg(const uint8_t* data, size_t size, CaaImageInfo& info, CaaImagePixels* out) {
  jpeg_decompress_struct cinfo;
  JpegError err;
  cinfo.err = jpeg_std_error(&err.mgr);
  // The handlers have to be in place before jpeg_create_decompress, which can already report an
  // error.
  err.mgr.error_exit = JpegFail;
  err.mgr.emit_message = JpegMessage;
  err.mgr.output_message = JpegSilent;
  std::vector<uint8_t> row;
  if (setjmp(err.jump)) {
    jpeg_destroy_decompress(&cinfo);
    return false;
  }
  jpeg_create_decompress(&cinfo);
  jpeg_mem_src(&cinfo, data, static_cast<unsigned long>(size));
  // Asks for the APP1 segments to be kept. It has to come before jpeg_read_header, which otherwise
  // skips them and leaves marker_list empty.
  jpeg_save_markers(&cinfo, JPEG_APP0 + 1, 0xFFFF);
  jpeg_read_header(&cinfo, TRUE);
  if (!SizeAcceptable(cinfo.image_width, cinfo.image_height)) {
    jpeg_destroy_decompress(&cinfo);
    return false;
  }
  info.width = static_cast<int32_t>(cinfo.image_width);
  info.height = static_cast<int32_t>(cinfo.image_height);
  info.png = false;
  info.resolutionX = info.resolutionY = 0;
  info.orientation = 1;
  // The first EXIF segment counts; later ones are not looked at.
  for (jpeg_saved_marker_ptr m = cinfo.marker_list; m; m = m->next) {
    if (!IsExifMarker(m)) continue;
    ExifFacts facts = ReadExif(m->data, m->data_length);
    info.orientation = facts.orientation;
    info.resolutionX = facts.resX;
    info.resolutionY = facts.resY;
    break;
  }
  // A JFIF density with a real unit replaces the EXIF resolution. Unit 1 is per inch and 2 per
  // centimetre, so 100 per centimetre gives 254; unit 0 states only an aspect ratio and is passed
  // over.
  if (cinfo.saw_JFIF_marker && cinfo.X_density && cinfo.Y_density &&
      (cinfo.density_unit == 1 || cinfo.density_unit == 2)) {
    const float k = cinfo.density_unit == 2 ? 2.54f : 1.0f;
    info.resolutionX = cinfo.X_density * k;
    info.resolutionY = cinfo.Y_density * k;
  }
  cinfo.out_color_space = JCS_EXT_BGRA;
  jpeg_start_decompress(&cinfo);
  if (out) {
    out->width = info.width;
    out->height = info.height;
    out->pixels.assign(static_cast<size_t>(info.width) * info.height, 0);
  }
  row.resize(static_cast<size_t>(cinfo.output_width) * 4);
  // Rows are decoded even without `out`, each over the same scratch row, so that damage after the
  // header is still found. The library advances output_scanline itself.
  while (cinfo.output_scanline < cinfo.output_height) {
    const JDIMENSION y = cinfo.output_scanline;
    JSAMPROW r =
        out ? reinterpret_cast<JSAMPROW>(out->pixels.data() + size_t(y) * info.width) : row.data();
    jpeg_read_scanlines(&cinfo, &r, 1);
  }
  jpeg_finish_decompress(&cinfo);
  jpeg_destroy_decompress(&cinfo);
  // A JPEG has no transparency, so each pixel is made opaque and needs no premultiplying.
  if (out)
    for (uint32_t& p : out->pixels) p |= 0xFF000000u;
  return true;
}

// --- PNG -------------------------------------------------------------------------------

struct PngInput {
  const uint8_t* data;
  size_t size, pos;
};

// `pos` does not pass `size`, so the subtraction cannot wrap. A read beyond the end becomes a
// libpng error, which ends the decoding.
void PngRead(png_structp png, png_bytep buffer, png_size_t n) {
  auto* in = static_cast<PngInput*>(png_get_io_ptr(png));
  if (n > in->size - in->pos) png_error(png, "unexpected end of data");
  std::memcpy(buffer, in->data + in->pos, n);
  in->pos += n;
}

void PngWarning(png_structp, png_const_charp) {}
[[noreturn]] void PngError(png_structp png, png_const_charp) {
  png_longjmp(png, 1);
}

bool DecodePng(const uint8_t* data, size_t size, CaaImageInfo& info, CaaImagePixels* out) {
  // Runs before libpng sees the data, because libpng would trust the declared chunk lengths when
  // it allocates.
  if (!CaaPngChunksFit(data, size)) return false;
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, PngError, PngWarning);
  if (!png) return false;
  png_infop pinfo = png_create_info_struct(png);
  if (!pinfo) {
    png_destroy_read_struct(&png, nullptr, nullptr);
    return false;
  }
  PngInput in{data, size, 0};
  std::vector<uint32_t> scratch;
  std::vector<png_bytep> rows;
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &pinfo, nullptr);
    return false;
  }
  png_set_read_fn(png, &in, PngRead);
  // Both limits must be set before png_read_info, which reads the header and the chunks ahead of
  // the pixels. The second caps the memory for one chunk at 8 MiB.
  png_set_user_limits(png, kCaaMaxImageSide, kCaaMaxImageSide);
  png_set_chunk_malloc_max(png, 8u << 20);
  png_read_info(png, pinfo);
  const png_uint_32 w = png_get_image_width(png, pinfo), h = png_get_image_height(png, pinfo);
  if (!SizeAcceptable(w, h)) png_error(png, "too large");
  info.width = static_cast<int32_t>(w);
  info.height = static_cast<int32_t>(h);
  info.png = true;
  info.orientation = 1;
  info.resolutionX = info.resolutionY = 0;
  png_uint_32 px = 0, py = 0;
  int unit = 0;
  // pHYs counts pixels per metre, and an inch is 0.0254 m: 2835 gives about 72. Without the metre
  // unit it is only an aspect ratio, and the resolution stays 0.
  if (png_get_pHYs(png, pinfo, &px, &py, &unit) && unit == PNG_RESOLUTION_METER) {
    info.resolutionX = static_cast<float>(px * 0.0254);
    info.resolutionY = static_cast<float>(py * 0.0254);
  }
  const int type = png_get_color_type(png, pinfo);
  // These transformations bring every colour type to four bytes B, G, R, A: palettes, low bit
  // depths and transparency chunks are expanded, 16-bit samples cut to 8, grey spread to three
  // channels, and an opaque byte added where there is no alpha. They must be requested before
  // png_read_update_info, which works out the resulting row size.
  png_set_expand(png);
  png_set_strip_16(png);
  if (type == PNG_COLOR_TYPE_GRAY || type == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(png);
  png_set_bgr(png);
  png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
  png_set_interlace_handling(png);
  png_read_update_info(png, pinfo);
  // The row pointers below are spaced four bytes a pixel, so any other row size would write
  // outside its row.
  if (png_get_rowbytes(png, pinfo) != size_t(w) * 4) png_error(png, "unexpected layout");
  // Without `out` the picture is decoded into `scratch`, which still brings data errors to light.
  std::vector<uint32_t>& pixels = out ? out->pixels : scratch;
  pixels.assign(size_t(w) * h, 0);
  rows.resize(h);
  for (png_uint_32 y = 0; y < h; ++y)
    rows[y] = reinterpret_cast<png_bytep>(pixels.data() + size_t(y) * w);
  png_read_image(png, rows.data());
  png_read_end(png, nullptr);
  png_destroy_read_struct(&png, &pinfo, nullptr);
  if (out) {
    out->width = info.width;
    out->height = info.height;
    for (uint32_t& p : out->pixels) {
      // PNG stores straight alpha, so each colour is scaled by it, rounding down: 200 at alpha 128
      // becomes 200 * 128 / 255 = 100. Opaque pixels need no change.
      const uint32_t a = p >> 24;
      if (a == 255) continue;
      const uint32_t r = ((p >> 16) & 0xFF) * a / 255, g = ((p >> 8) & 0xFF) * a / 255,
                     b = (p & 0xFF) * a / 255;
      p = (a << 24) | (r << 16) | (g << 8) | b;
    }
  }
  return true;
}

// --- JPEG encoding -----------------------------------------------------------------------

bool EncodeJpeg(const CaaImagePixels& image, int32_t quality, const std::vector<uint8_t>* exif,
                unsigned char** buffer, unsigned long* length) {
  jpeg_compress_struct cinfo;
  JpegError err;
  cinfo.err = jpeg_std_error(&err.mgr);
  err.mgr.error_exit = JpegFail;
  err.mgr.output_message = JpegSilent;
  if (setjmp(err.jump)) {
    jpeg_destroy_compress(&cinfo);
    return false;
  }
  jpeg_create_compress(&cinfo);
  jpeg_mem_dest(&cinfo, buffer, length);
  cinfo.image_width = static_cast<JDIMENSION>(image.width);
  cinfo.image_height = static_cast<JDIMENSION>(image.height);
  cinfo.input_components = 4;
  // The fourth byte is ignored, so a premultiplied pixel is written with its darkened colour.
  cinfo.in_color_space = JCS_EXT_BGRX;
  jpeg_set_defaults(&cinfo);
  jpeg_set_quality(&cinfo, quality, TRUE);
  jpeg_start_compress(&cinfo, TRUE);
  // A segment's 16-bit length includes its own two bytes, which leaves 65533 for the body; a
  // larger block is left out and the picture still written. The marker has to come after
  // jpeg_start_compress and before the first row.
  if (exif && !exif->empty() && exif->size() <= 65533)
    jpeg_write_marker(&cinfo, JPEG_APP0 + 1, exif->data(), static_cast<unsigned>(exif->size()));
  while (cinfo.next_scanline < cinfo.image_height) {
    JSAMPROW r = reinterpret_cast<JSAMPROW>(
        const_cast<uint32_t*>(image.pixels.data() + size_t(cinfo.next_scanline) * image.width));
    jpeg_write_scanlines(&cinfo, &r, 1);
  }
  jpeg_finish_compress(&cinfo);
  jpeg_destroy_compress(&cinfo);
  return true;
}

}  // namespace

bool CaaIsJpegData(const uint8_t* data, size_t size) {
  return data && size > 2 && data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF;
}

bool CaaIsPngData(const uint8_t* data, size_t size) {
  return data && size > 3 && data[0] == 0x89 && data[1] == 0x50 && data[2] == 0x4E &&
         data[3] == 0x47;
}

// Each chunk takes 12 bytes besides its data, so a 13-byte IHDR at 8 puts the next chunk at 33.
// The loop condition keeps `size - pos - 12` from wrapping. Data that runs out before IEND gives
// false.
bool CaaPngChunksFit(const uint8_t* data, size_t size) {
  // Signature, then chunks of length, type, data and check value.
  size_t pos = 8;
  while (data && size >= pos + 12) {
    const uint32_t length = (uint32_t{data[pos]} << 24) | (uint32_t{data[pos + 1]} << 16) |
                            (uint32_t{data[pos + 2]} << 8) | data[pos + 3];
    if (length > size - pos - 12) return false;
    if (std::memcmp(data + pos + 4, "IEND", 4) == 0) return true;
    pos += 12 + size_t{length};
  }
  return false;
}

bool CaaDecodeImage(const uint8_t* data, size_t size, CaaImageInfo& info, CaaImagePixels* pixels) {
  if (CaaIsJpegData(data, size)) return DecodeJpeg(data, size, info, pixels);
  if (CaaIsPngData(data, size)) return DecodePng(data, size, info, pixels);
  return false;
}

// Goes over the target and fetches the source pixel for each place. Orientations 5 to 8 exchange
// the sides. With 6, a 3 x 2 picture becomes 2 x 3 and target (1, 0) takes source (0, 0): the top
// left corner moves to the top right, a clockwise quarter turn. Values outside 2 to 8 leave the
// picture as it is.
void CaaOrientPixels(CaaImagePixels& image, int32_t orientation) {
  if (orientation < 2 || orientation > 8) return;
  const int32_t w = image.width, h = image.height;
  const bool swap = orientation >= 5;
  const int32_t nw = swap ? h : w, nh = swap ? w : h;
  std::vector<uint32_t> out(image.pixels.size());
  const uint32_t* in = image.pixels.data();
  for (int32_t y = 0; y < nh; ++y) {
    for (int32_t x = 0; x < nw; ++x) {
      int32_t sx, sy;
      switch (orientation) {
        case 2:
          sx = w - 1 - x;
          sy = y;
          break;
        case 3:
          sx = w - 1 - x;
          sy = h - 1 - y;
          break;
        case 4:
          sx = x;
          sy = h - 1 - y;
          break;
        case 5:
          sx = y;
          sy = x;
          break;
        case 6:
          sx = y;
          sy = h - 1 - x;
          break;
        case 7:
          sx = w - 1 - y;
          sy = h - 1 - x;
          break;
        default:
          sx = w - 1 - y;
          sy = x;
          break;
      }
      out[size_t(y) * nw + x] = in[size_t(sy) * w + sx];
    }
  }
  image.pixels.swap(out);
  image.width = nw;
  image.height = nh;
}

std::vector<uint8_t> CaaEncodeJpeg(const CaaImagePixels& image, int32_t quality,
                                   const std::vector<uint8_t>* exif) {
  std::vector<uint8_t> result;
  // EncodeJpeg finds its rows from width and height alone, so the buffer must hold exactly that
  // many pixels.
  if (image.width <= 0 || image.height <= 0 ||
      image.pixels.size() != size_t(image.width) * image.height)
    return result;
  unsigned char* buffer = nullptr;
  unsigned long length = 0;
  if (EncodeJpeg(image, quality, exif, &buffer, &length) && buffer)
    result.assign(buffer, buffer + length);
  std::free(buffer);
  return result;
}

std::vector<uint8_t> CaaExifWithoutOrientation(const uint8_t* data, size_t size) {
  std::vector<uint8_t> result;
  if (!CaaIsJpegData(data, size)) return result;
  // Walk the segments before the first scan for the EXIF block.
  size_t pos = 2;
  while (pos + 4 <= size && data[pos] == 0xFF) {
    const uint8_t marker = data[pos + 1];
    // 0xDA starts the scan, where compressed data follows instead of segments, and 0xD9 ends the
    // image.
    if (marker == 0xDA || marker == 0xD9) break;
    // The length counts its own two bytes but not the marker, so a segment spans 2 + len bytes and
    // its body len - 2. A value below 2 is invalid.
    const size_t len = (size_t(data[pos + 2]) << 8) | data[pos + 3];
    if (len < 2 || pos + 2 + len > size) break;
    const uint8_t* body = data + pos + 4;
    const size_t bodyLen = len - 2;
    if (marker == 0xE1 && bodyLen > 6 && std::memcmp(body, "Exif\0\0", 6) == 0) {
      ExifData* ed = exif_data_new_from_data(body, static_cast<unsigned>(bodyLen));
      if (!ed) return result;
      // The tag is removed from every directory, including the thumbnail's, so that no viewer
      // turns the already turned copy again.
      for (int i = 0; i < EXIF_IFD_COUNT; ++i) {
        ExifEntry* e = exif_content_get_entry(ed->ifd[i], EXIF_TAG_ORIENTATION);
        if (e) exif_content_remove_entry(ed->ifd[i], e);
      }
      unsigned char* saved = nullptr;
      unsigned int savedLen = 0;
      exif_data_save_data(ed, &saved, &savedLen);
      if (saved && savedLen > 6 && savedLen <= 65533) result.assign(saved, saved + savedLen);
      std::free(saved);
      exif_data_unref(ed);
      return result;
    }
    pos += 2 + len;
  }
  return result;
}
