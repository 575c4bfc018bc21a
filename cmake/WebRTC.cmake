# The packaged libwebrtc. It is built with its debug checks on, so every unit
# that includes its headers must see DCHECK_ALWAYS_ON too (else class layouts
# differ and the heap corrupts): set once on the imported target, so nothing
# linking it can miss it.
find_package(tg_owt REQUIRED)
set_property(TARGET tg_owt::tg_owt APPEND PROPERTY INTERFACE_COMPILE_DEFINITIONS DCHECK_ALWAYS_ON)
