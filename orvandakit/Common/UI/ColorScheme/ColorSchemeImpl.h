#pragma once

#include <memory>
#include <mutex>

#include "app/ServiceRegistry/SRLBindings.h"
#include "orvandakit/Common/UI/ColorScheme/ColorScheme.h"
#include "qem/Services/HostDependencies/QEMHostNeighbourServices.h"

// The colour scheme. Stored roles are made once, when the scheme is made, and
// handed out as the same object on every read; derived roles are computed on
// every read, the basic ones straight from the host's colour scheme so that
// the meeting screens and the host's shell screens share them.
//
// Reads may come from any thread. The setters exist for the class's owner
// only (the interface is read-only) and are meant for the main thread.
class ColorSchemeImpl final : public ColorScheme {
 public:
  // |qemColorScheme| must not be null; it is not asked anything here.
  explicit ColorSchemeImpl(std::shared_ptr<QEMColorScheme> qemColorScheme);

#define TUO_COLOR_ROLE_STORED(name, Name) \
  ColorRef name() const override { return name##_; }
#define TUO_COLOR_ROLE_LAZY(name, Name) ColorRef name() const override;
#define TUO_COLOR_ROLE_DERIVED(name) ColorRef name() const override;
#include "orvandakit/Common/UI/ColorScheme/ColorSchemeRoleList.inc"

  // Replace a stored role; derived roles that read it follow from then on.
  // Nothing is notified. A null colour is ignored: every role answers one.
#define TUO_COLOR_ROLE_STORED(name, Name) void set##Name(ColorRef color);
#define TUO_COLOR_ROLE_LAZY(name, Name) void set##Name(ColorRef color);
#include "orvandakit/Common/UI/ColorScheme/ColorSchemeRoleList.inc"

 private:
  const std::shared_ptr<QEMColorScheme> qemColorScheme_;

#define TUO_COLOR_ROLE_STORED(name, Name) ColorRef name##_;
#include "orvandakit/Common/UI/ColorScheme/ColorSchemeRoleList.inc"

  // Made on its first read from the host's hairline colour, unless set
  // before. Guarded because that first read may come from any thread and the
  // colour must be made once.
  mutable std::mutex effectsCellPlainBorderColorMutex_;
  mutable ColorRef effectsCellPlainBorderColor_;
};

template <>
struct SRLImplementationDeclaration<ColorSchemeImpl> {
  static constexpr char identifier[] = "ColorSchemeImpl_3043653_ColorScheme";
  static constexpr SRLScopeType scope = SRLScopeTypeApplication;
  static constexpr SRLLifetime lifetime = SRLLifetimeMemoized;
  using APIs = SRLTypeList<ColorScheme>;
  static std::shared_ptr<ColorSchemeImpl> make(const SRLFactoryContext<ColorSchemeImpl>& context);
};

class SRLBindingsModuleBuilder;
// Binds "ColorScheme_API" to the scheme, built once per process from the
// host's colour scheme ("QEMColorScheme_API").
void TUOAddColorSchemeBindings(SRLBindingsModuleBuilder& builder);
