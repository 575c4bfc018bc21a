#include "orvandakit/Resources/Strings/Choices/CaptionLanguageName.h"

#include "orvandakit/Resources/Strings/Strings.h"
#include "protos/wire/chat/frontend/tolvanes/caption_supported_language.pb.h"

namespace orvandakit::strings {
namespace {

using Text = std::string (*)();

Text nameOf(int value) {
  namespace Names = Strings::Calling::Captions::LanguagePicker;
  namespace L = chat::frontend::tolvanes;
  switch (value) {
    case L::EN_US: return &Names::enUS;
    case L::ES_MX: return &Names::esMx;
    case L::ES_ES: return &Names::esEs;
    case L::PT_BR: return &Names::ptBr;
    case L::FR_FR: return &Names::frFr;
    case L::DE_DE: return &Names::deDe;
    case L::IT_IT: return &Names::itIt;
    case L::NL_NL: return &Names::nlNl;
    case L::JA_JP: return &Names::jaJp;
    case L::RU_RU: return &Names::ruRu;
    case L::KO_KR: return &Names::koKr;
    case L::EN: return &Names::en;
    case L::ES: return &Names::es;
    case L::PT: return &Names::pt;
    case L::FR: return &Names::fr;
    case L::DE: return &Names::de;
    case L::PT_PT: return &Names::ptPt;
    // Hindi (India) is shown as plain Hindi; its own entry is never shown.
    case L::HI_IN: return &Names::hi;
    case L::EN_IN: return &Names::enIn;
    case L::EN_GB: return &Names::enGb;
    case L::EN_CA: return &Names::enCa;
    case L::EN_AU: return &Names::enAu;
    case L::NL_BE: return &Names::nlBe;
    case L::SV_SE: return &Names::svSe;
    case L::NB_NO: return &Names::nbNo;
    case L::IT: return &Names::it;
    case L::NL: return &Names::nl;
    case L::JA: return &Names::ja;
    case L::RU: return &Names::ru;
    case L::KO: return &Names::ko;
    case L::SV: return &Names::sv;
    case L::NB: return &Names::nb;
    case L::HI: return &Names::hi;
    case L::CMN_HANS_CN: return &Names::cmnHansCn;
    case L::CMN_HANT_TW: return &Names::cmnHantTw;
    case L::YUE_HANT_HK: return &Names::yueHantHk;
    case L::TH_TH: return &Names::thTh;
    case L::TR_TR: return &Names::trTr;
    case L::PL_PL: return &Names::plPl;
    case L::RO_RO: return &Names::roRo;
    case L::ID_ID: return &Names::idId;
    case L::VI_VN: return &Names::viVn;
    case L::MS_MY: return &Names::msMy;
    case L::UK_UA: return &Names::ukUa;
    case L::AR_DZ: return &Names::arDz;
    case L::AR_BH: return &Names::arBh;
    case L::AR_EG: return &Names::arEg;
    case L::AR_IQ: return &Names::arIq;
    case L::AR_IL: return &Names::arIl;
    case L::AR_JO: return &Names::arJo;
    case L::AR_KW: return &Names::arKw;
    case L::AR_LB: return &Names::arLb;
    case L::AR_MR: return &Names::arMr;
    case L::AR_MA: return &Names::arMa;
    case L::AR_OM: return &Names::arOm;
    case L::AR_QA: return &Names::arQa;
    case L::AR_SA: return &Names::arSa;
    case L::AR_PS: return &Names::arPs;
    case L::AR_TN: return &Names::arTn;
    case L::AR_AE: return &Names::arAe;
    case L::AR_YE: return &Names::arYe;
    case L::ZH: return &Names::zh;
    case L::ZH_TW: return &Names::zhTw;
    case L::TH: return &Names::th;
    case L::TR: return &Names::tr;
    case L::PL: return &Names::pl;
    case L::RO: return &Names::ro;
    case L::ID: return &Names::id;
    case L::VI: return &Names::vi;
    case L::MS: return &Names::ms;
    case L::UK: return &Names::uk;
    case L::AR: return &Names::ar;
    case L::FR_CA: return &Names::frCa;
    default: return nullptr;
  }
}

}  // namespace

std::string captionLanguageName(int value) {
  if (const Text name = nameOf(value)) return name();
  // Not a table text: the same word in every language.
  return "Unspecified";
}

}  // namespace orvandakit::strings
