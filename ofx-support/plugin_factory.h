// How an effect declares itself to the layer: a factory per effect, made from the
// template bases below, appended by the effect's registerPluginFactories to the
// layer's factory list. The layer builds one OpenFX plug-in record per factory and
// dispatches that plug-in's actions to it.
#pragma once

#include <string>
#include <vector>

#include "ofx-support/api/ofx_image_effect.h"
#include "ofx-support/enums.h"

namespace OFX {

class ImageEffect;
class ImageEffectDescriptor;

// The factory of one effect. It is never deleted through this class.
class PluginFactory {
 public:
  PluginFactory() {}

  // After every successful load action / before the layer's unload action.
  virtual void load() {}
  virtual void unload() {}
  // Fill a new descriptor (context-free, then per context).
  virtual void describe(ImageEffectDescriptor& desc) = 0;
  virtual void describeInContext(ImageEffectDescriptor& desc, ContextEnum context) = 0;
  // Make the effect instance for the host's handle; null when memory is exhausted.
  virtual ImageEffect* createInstance(OfxImageEffectHandle handle, ContextEnum context) = 0;
  virtual const std::string& getID() const = 0;
  // The identifier followed by the major and the minor version as decimal text.
  virtual const std::string& getUID() const = 0;
  virtual unsigned int getMajorVersion() const = 0;
  virtual unsigned int getMinorVersion() const = 0;
  virtual OfxPluginEntryPoint* getMainEntry() const = 0;

 protected:
  ~PluginFactory() = default;
};

// The factories of the module, in the order the effect appends them; not owned.
typedef std::vector<PluginFactory*> PluginFactoryList;

}  // namespace OFX

// The one entry of every action of every plug-in of the module: the host's four
// arguments and the plug-in's uid text. It never lets an exception escape.
OfxStatus mainEntry(const char* action, const void* handle, OfxPropertySetHandle inArgs, OfxPropertySetHandle outArgs,
                    const char* uid);

// Supplied by the effect: appends its factories to the layer's list.
void registerPluginFactories(OFX::PluginFactoryList& factories);

namespace OFX {

// Identifier, version and the static main entry of one factory class. Each class
// has one uid text, set by the construction of its factory.
template <class FACTORY>
class FactoryMainEntryHelper {
 public:
  FactoryMainEntryHelper(const std::string& id, unsigned int major, unsigned int minor)
      : id_(id), major_(major), minor_(minor) {
    uid_ = id + std::to_string(major) + std::to_string(minor);
  }

  unsigned int getMajorVersion() const { return major_; }
  unsigned int getMinorVersion() const { return minor_; }
  static const std::string& getUID() { return uid_; }

  static OfxStatus mainEntry(const char* action, const void* handle, OfxPropertySetHandle inArgs,
                             OfxPropertySetHandle outArgs) {
    return ::mainEntry(action, handle, inArgs, outArgs, uid_.c_str());
  }

 protected:
  std::string id_;
  unsigned int major_;
  unsigned int minor_;
  static std::string uid_;
};

template <class FACTORY>
std::string FactoryMainEntryHelper<FACTORY>::uid_;

// The base of a concrete factory: implements the identity slots; the factory
// implements load, unload, describe, describeInContext and createInstance.
template <class FACTORY>
class PluginFactoryHelper : public FactoryMainEntryHelper<FACTORY>, public PluginFactory {
 public:
  PluginFactoryHelper(const std::string& id, unsigned int major, unsigned int minor)
      : FactoryMainEntryHelper<FACTORY>(id, major, minor), PluginFactory() {}

  const std::string& getID() const override { return this->id_; }
  const std::string& getUID() const override { return FactoryMainEntryHelper<FACTORY>::getUID(); }
  unsigned int getMajorVersion() const override { return this->major_; }
  unsigned int getMinorVersion() const override { return this->minor_; }
  OfxPluginEntryPoint* getMainEntry() const override { return &FactoryMainEntryHelper<FACTORY>::mainEntry; }
};

}  // namespace OFX
