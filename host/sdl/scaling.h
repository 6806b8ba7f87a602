#pragma once
// Where the virtual screen goes in the window: the largest 4:3 area of the output, centred,
// the rest left as black bars. 320x200 pixels are 5:6 and 640x200 pixels 5:12 (wide:tall), as
// a CGA monitor showed them, so both modes fill the same 4:3 area.

namespace zorv::sdl {

struct PixelAspect {
  int wide;
  int tall;
};

struct OutputRect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  friend bool operator==(const OutputRect&, const OutputRect&) = default;
};

// The shape of one pixel of a screen this many pixels wide.
PixelAspect pixelAspectFor(int screenWidth);

// The destination of a screenWidth x screenHeight picture in an output of outputWidth x
// outputHeight real pixels. Empty when the output is.
OutputRect presentationRect(int screenWidth, int screenHeight, int outputWidth, int outputHeight);

// The output pixel column (or row) at the centre of virtual pixel column (or row) index, for a
// picture of `count` virtual pixels spread over `extent` output pixels from `origin`.
int outputPixelCentre(int index, int count, int origin, int extent);

}  // namespace zorv::sdl
