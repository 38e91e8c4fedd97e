/*
 * Fills a property set with the arguments of one render call, replacing earlier definitions of the
 * same names and leaving other properties alone.
 */
#include "tests/host/render_arguments.h"

namespace ofxtest {

void defineRenderArguments(PropertySet& args, double time, const OfxRectI& window, int viewsToRender, int view) {
  args.defineDouble(kOfxPropTime, {time});
  args.defineDouble(kOfxPropZorvaTimeCode, {time});
  args.defineDouble(kOfxImageEffectPropRenderScale, {1.0, 1.0});
  // The order is x1, y1, x2, y2, so index 2 holds x2 and not a width.
  args.defineInt(kOfxImageEffectPropRenderWindow, {window.x1, window.y1, window.x2, window.y2});
  args.defineString(kOfxImageEffectPropFieldToRender, {kOfxImageFieldNone});
  args.defineInt(kOfxImageEffectPropViewsToRender, {viewsToRender});
  args.defineInt(kOfxImageEffectPropRenderView, {view});
  args.defineString(kOfxImageEffectPropRenderQuality, {kOfxImageEffectPropRenderQualityBest});
}

}  // namespace ofxtest
