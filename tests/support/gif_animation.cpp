/*
 * Decodes a whole GIF with giflib into full-size RGB pictures. Images are painted in file order
 * onto one canvas that outlives the loop, and a copy of it becomes each frame. Delays are pushed
 * in step with frames, so both vectors share indexes.
 */
#include "support/gif_animation.h"

#include <gif_lib.h>

#include <string>

namespace zorv::test {

Animation readGif(const std::filesystem::path& path) {
  Animation animation;
  int error = 0;
  GifFileType* gif = DGifOpenFileName(path.c_str(), &error);
  if (!gif) return animation;
  if (DGifSlurp(gif) == GIF_OK && gif->SColorMap) {
    Picture canvas;
    canvas.width = gif->SWidth;
    canvas.height = gif->SHeight;
    canvas.rgb.assign(static_cast<std::size_t>(canvas.width) * static_cast<std::size_t>(canvas.height), 0);
    for (int i = 0; i < gif->ImageCount; ++i) {
      const SavedImage& image = gif->SavedImages[i];
      // An image's own colour table takes precedence over the file's shared one.
      const ColorMapObject* map = image.ImageDesc.ColorMap ? image.ImageDesc.ColorMap : gif->SColorMap;
      for (int y = 0; y < image.ImageDesc.Height; ++y)
        for (int x = 0; x < image.ImageDesc.Width; ++x) {
          const GifColorType c = map->Colors[image.RasterBits[y * image.ImageDesc.Width + x]];
          // Image coordinates are shifted to canvas ones: with a canvas 10 wide, Left 2 and Top 1,
          // pixel (0, 0) lands at index 12.
          canvas.rgb[static_cast<std::size_t>((image.ImageDesc.Top + y) * canvas.width + image.ImageDesc.Left + x)] =
              std::uint32_t{c.Red} << 16 | std::uint32_t{c.Green} << 8 | c.Blue;
        }
      animation.frames.push_back(canvas);
      GraphicsControlBlock control{};
      // The -1 keeps delays as long as frames when an image has no graphics control block.
      animation.delays.push_back(DGifSavedExtensionToGCB(gif, i, &control) == GIF_OK ? control.DelayTime : -1);
      for (int e = 0; e + 1 < image.ExtensionBlockCount; ++e) {
        const ExtensionBlock& block = image.ExtensionBlocks[e];
        const ExtensionBlock& next = image.ExtensionBlocks[e + 1];
        // The count is in the sub-block after the name, low byte first: 5 then 1 gives 261.
        if (block.Function == APPLICATION_EXT_FUNC_CODE && block.ByteCount == 11 &&
            std::string(reinterpret_cast<const char*>(block.Bytes), 11) == "NETSCAPE2.0" && next.ByteCount == 3)
          animation.loops = next.Bytes[1] | next.Bytes[2] << 8;
      }
    }
  }
  DGifCloseFile(gif, &error);
  return animation;
}

}  // namespace zorv::test
