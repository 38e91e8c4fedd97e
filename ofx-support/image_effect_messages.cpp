// Messages to the user, and the host's own effect actions (help, about).
#include "ofx-support/api/ofx.h"
#include "ofx-support/exceptions.h"
#include "ofx-support/image_effect.h"
#include "ofx-support/suites.h"

namespace OFX {
namespace {
// The host's message functions take a printf format and its arguments. The text is
// the effect's, and may hold '%': it goes in as the one argument of "%s", so that
// the host prints it as it stands and reads no arguments that are not there.
const char* const kTextAsData = "%s";
}  // namespace

MessageReplyEnum ImageEffect::sendMessage(MessageTypeEnum type, const std::string& id, const std::string& msg) {
  const OfxMessageSuiteV1* suite = Private::messageSuite;
  if (!suite || !suite->message) throwHostMissingSuiteException("message");
  OfxStatus status = suite->message(effectHandle_, mapMessageTypeToString(type), id.c_str(), kTextAsData, msg.c_str());
  return mapStatusToMessageReply(status);
}

MessageReplyEnum ImageEffect::setPersistentMessage(MessageTypeEnum type, const std::string& id,
                                                   const std::string& msg) {
  const OfxMessageSuiteV2* suite = Private::messageSuiteV2;
  if (!suite || !suite->setPersistentMessage) throwHostMissingSuiteException("setPersistentMessage");
  OfxStatus status =
      suite->setPersistentMessage(effectHandle_, mapMessageTypeToString(type), id.c_str(), kTextAsData, msg.c_str());
  return mapStatusToMessageReply(status);
}

MessageReplyEnum ImageEffect::clearPersistentMessage() {
  const OfxMessageSuiteV2* suite = Private::messageSuiteV2;
  if (!suite || !suite->clearPersistentMessage) throwHostMissingSuiteException("clearPersistentMessage");
  return mapStatusToMessageReply(suite->clearPersistentMessage(effectHandle_));
}

OfxStatus ImageEffect::callHostEffectAction(const std::string& action) {
  const OfxZorvaEffectSuiteV1* suite = Private::hostEffectSuite;
  if (!suite || !suite->effectAction) throwHostMissingSuiteException("ZorvaEffect");
  return suite->effectAction(effectHandle_, action.c_str());
}

void ImageEffect::showHostHelp() { callHostEffectAction(kOfxZorvaActionShowEffectHelp); }

void ImageEffect::showHostAbout() { callHostEffectAction(kOfxZorvaActionShowEffectAbout); }

}  // namespace OFX
