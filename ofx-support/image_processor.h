// The base of the effect's processors: a render window split into horizontal bands,
// one per host thread, each band writing only its own rows of the destination.
#pragma once

#include "ofx-support/api/ofx_core.h"
#include "ofx-support/multi_thread.h"

namespace OFX {

class ImageEffect;
class Image;

class ImageProcessor : public MultiThread::Processor {
 public:
  explicit ImageProcessor(ImageEffect& effect);
  ~ImageProcessor() override;

  // Band threadIndex of threadMax: the full width of the render window, and the rows
  // from y1 + i*h/n up to y1 + min((i+1)*h/n, h), where h is the window's height.
  // The bands tile the window's rows in order; some are empty when h < n.
  void multiThreadFunction(unsigned int threadIndex, unsigned int threadMax) override;

  virtual void preProcess() {}
  // Writes the destination pixels of this window. Runs on several host threads at once.
  virtual void multiThreadProcessImages(OfxRectI procWindow) = 0;
  virtual void postProcess() {}

  // The whole job: nothing without a destination image or for an empty (or
  // inverted) render window; otherwise preProcess, one band per host processor,
  // postProcess. Returns when every band has been written.
  virtual void process();

  void setDstImg(Image* v) { dstImg_ = v; }
  void setRenderWindow(const OfxRectI& rect) { renderWindow_ = rect; }
  void setRenderViews(int viewsToRender, int renderView) {
    viewsToRender_ = viewsToRender;
    renderView_ = renderView;
  }

 protected:
  ImageEffect& effect_;
  Image* dstImg_;
  OfxRectI renderWindow_;
  int viewsToRender_;
  int renderView_;
};

}  // namespace OFX
