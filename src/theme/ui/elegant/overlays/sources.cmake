set(KIT_OVERLAY_SOURCES
  overlays/modal_presence.h overlays/modal_presence.cpp
  overlays/overlay_styles.h
  overlays/overlay_host.h overlays/overlay_host.cpp
  overlays/overlay_entry.h overlays/overlay_entry.cpp
  overlays/overlay_result.h
  overlays/overlay_surface.h overlays/overlay_surface.cpp
  overlays/overlay_icon_button.h overlays/overlay_icon_button.cpp
  overlays/blur_backdrop.h overlays/blur_backdrop.cpp
  overlays/toast.h overlays/toast.cpp
  overlays/toast_stack.h overlays/toast_stack.cpp
  overlays/toast_card.h overlays/toast_card.cpp
  overlays/overlay_rule.h overlays/overlay_rule.cpp
  overlays/sheet_entry.h overlays/sheet_entry.cpp
  overlays/elegant_sheet.h overlays/elegant_sheet.cpp
  overlays/dialog_entry.h overlays/dialog_entry.cpp
  overlays/elegant_loading_controller.h overlays/elegant_loading_controller.cpp
  overlays/elegant_dialogs.h overlays/elegant_dialogs.cpp
  overlays/popup_entry.h overlays/popup_entry.cpp
  overlays/elegant_popup.h overlays/elegant_popup.cpp
  overlays/elegant_picker.h overlays/elegant_picker.cpp
  overlays/handoff_sheets.h overlays/handoff_sheets.cpp
)
