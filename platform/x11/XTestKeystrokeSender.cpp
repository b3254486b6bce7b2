#include "platform/x11/XTestKeystrokeSender.h"

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <QElapsedTimer>
#include <QThread>

#include <algorithm>
#include <cstring>
#include <memory>
#include <utility>
#include <vector>

namespace {

// Where V is on a US keyboard: the key Chromium reads Ctrl+V from whatever the layout gives there.
constexpr char vKeyName[XkbKeyNameLength] = {'A', 'B', '0', '4'};

struct KeyboardDeleter
{
    void operator()(XkbDescPtr keyboard) const { XkbFreeKeyboard(keyboard, 0, True); }
};
using Keyboard = std::unique_ptr<XkbDescRec, KeyboardDeleter>;

Keyboard keySymbolsOf(Display* display)
{
    return Keyboard(XkbGetMap(display, XkbKeyTypesMask | XkbKeySymsMask | XkbKeyActionsMask, XkbUseCoreKbd));
}

std::optional<KeyCode> keyNamed(Display* display, XkbDescPtr keyboard, const char (&name)[XkbKeyNameLength])
{
    if (XkbGetNames(display, XkbKeyNamesMask, keyboard) != Success)
        return std::nullopt;
    for (int code = keyboard->min_key_code; code <= keyboard->max_key_code; ++code) {
        if (std::memcmp(keyboard->names->keys[code].name, name, XkbKeyNameLength) == 0)
            return KeyCode(code);
    }
    return std::nullopt;
}

// Gives `code` this many groups: those it has keep their types and symbols, one more is V. True when
// the server took it.
bool setGroupCount(Display* display, XkbDescPtr keyboard, KeyCode code, int groups)
{
    const int had = XkbKeyNumGroups(keyboard, code);
    int types[XkbNumKbdGroups];
    for (int group = 0; group < XkbNumKbdGroups; ++group)
        types[group] = group < had ? keyboard->map->key_sym_map[code].kt_index[group] : XkbAlphabeticIndex;
    XkbMapChangesRec changes{};
    if (XkbChangeTypesOfKey(keyboard, code, groups, XkbAllGroupsMask, types, &changes) != Success)
        return false;
    if (groups > had) {
        KeySym* symbols = XkbKeySymsPtr(keyboard, code) + XkbKeyGroupsWidth(keyboard, code) * (groups - 1);
        symbols[0] = XK_v;
        symbols[1] = XK_V;
    }
    changes.changed |= XkbKeySymsMask;
    changes.first_key_sym = code;
    changes.num_key_syms = 1;
    return XkbChangeMap(display, keyboard, &changes);
}

// Whether `group` is the last of `code`, gives V there and is on no other key: one that a layout loaded
// since has brought (Russian with Latin has V in that very place) is on all of its keys.
bool isOnlyGroupWithV(XkbDescPtr keyboard, KeyCode code, int group)
{
    if (XkbKeyNumGroups(keyboard, code) != group + 1 || XkbKeySymEntry(keyboard, code, 0, group) != XK_v)
        return false;
    for (int other = keyboard->min_key_code; other <= keyboard->max_key_code; ++other) {
        if (other != code && XkbKeyNumGroups(keyboard, other) > group)
            return false;
    }
    return true;
}

} // namespace

XTestKeystrokeSender::XTestKeystrokeSender(const QByteArray& displayName)
{
    m_display = XOpenDisplay(displayName.isEmpty() ? nullptr : displayName.constData());
    int event = 0, error = 0, major = 0, minor = 0;
    if (m_display && !XTestQueryExtension(m_display, &event, &error, &major, &minor)) {
        XCloseDisplay(m_display);
        m_display = nullptr;
    }
    m_removeAddedGroup.setSingleShot(true);
    m_removeAddedGroup.setInterval(addedGroupHoldMs);
    QObject::connect(&m_removeAddedGroup, &QTimer::timeout, &m_removeAddedGroup, [this] { removeAddedGroup(); });
}

XTestKeystrokeSender::~XTestKeystrokeSender()
{
    if (!m_display)
        return;
    removeAddedGroup();
    XCloseDisplay(m_display);
}

bool XTestKeystrokeSender::sendPaste(Shortcut shortcut)
{
    if (!m_display)
        return false;
    followKeyboardMapping();
    // By keysym, so that the stroke means V (or Insert) in whatever layout is active, not a key position.
    const bool insert = shortcut == Shortcut::shiftInsert;
    std::optional<Key> key = findKey(insert ? XK_Insert : XK_v);
    if (!insert && !key)
        key = addGroupWithV();
    if (key && key == m_addedGroup)
        m_removeAddedGroup.start(); // taken away once the strokes stop coming
    std::vector<KeyCode> modifiers;
    if (!insert)
        modifiers.push_back(XKeysymToKeycode(m_display, XK_Control_L));
    if (shortcut != Shortcut::controlV)
        modifiers.push_back(XKeysymToKeycode(m_display, XK_Shift_L));
    if (!key || std::find(modifiers.begin(), modifiers.end(), 0) != modifiers.end())
        return false;

    waitForHeldKeys();
    releaseHeldModifiers();
    XkbStateRec userState{};
    if (key->group) {
        // Some applications (xterm) read the key in the active group only: V must be V there.
        XkbGetState(m_display, XkbUseCoreKbd, &userState);
        XkbLockGroup(m_display, XkbUseCoreKbd, unsigned(*key->group));
    }
    for (KeyCode modifier : modifiers)
        XTestFakeKeyEvent(m_display, modifier, True, CurrentTime);
    XTestFakeKeyEvent(m_display, key->code, True, CurrentTime);
    XTestFakeKeyEvent(m_display, key->code, False, CurrentTime);
    for (auto modifier = modifiers.rbegin(); modifier != modifiers.rend(); ++modifier)
        XTestFakeKeyEvent(m_display, *modifier, False, CurrentTime);
    if (key->group)
        XkbLockGroup(m_display, XkbUseCoreKbd, userState.locked_group);
    XFlush(m_display);
    return true;
}

std::optional<XTestKeystrokeSender::Key> XTestKeystrokeSender::findKey(unsigned long keysym) const
{
    XkbDescPtr keyboard = XkbGetMap(m_display, XkbKeyTypesMask | XkbKeySymsMask, XkbUseCoreKbd);
    if (!keyboard) { // no XKB: the core map has no groups to choose between
        const KeyCode code = XKeysymToKeycode(m_display, keysym);
        return code != 0 ? std::optional(Key{code, std::nullopt}) : std::nullopt;
    }
    XkbStateRec state{};
    XkbGetState(m_display, XkbUseCoreKbd, &state);
    std::optional<Key> inActiveGroup;
    std::optional<Key> inOtherGroup;
    for (int code = keyboard->min_key_code; code <= keyboard->max_key_code && !inActiveGroup; ++code) {
        const int groups = XkbKeyNumGroups(keyboard, code);
        for (int group = 0; group < groups; ++group) {
            if (XkbKeySymEntry(keyboard, code, 0, group) != keysym)
                continue;
            // A key with fewer groups than the active group's number wraps around to its own.
            if (group == state.group % groups)
                inActiveGroup = Key{KeyCode(code), std::nullopt};
            else if (!inOtherGroup)
                inOtherGroup = Key{KeyCode(code), group};
        }
    }
    XkbFreeKeyboard(keyboard, 0, True);
    return inActiveGroup ? inActiveGroup : inOtherGroup;
}

std::optional<XTestKeystrokeSender::Key> XTestKeystrokeSender::addGroupWithV()
{
    const Keyboard keyboard = keySymbolsOf(m_display);
    const std::optional<KeyCode> code = keyboard ? keyNamed(m_display, keyboard.get(), vKeyName) : std::nullopt;
    if (!code)
        return std::nullopt;
    const int groups = XkbKeyNumGroups(keyboard.get(), *code);
    if (groups >= XkbNumKbdGroups || !setGroupCount(m_display, keyboard.get(), *code, groups + 1))
        return std::nullopt;
    m_addedGroup = Key{*code, groups};
    return m_addedGroup;
}

void XTestKeystrokeSender::removeAddedGroup()
{
    m_removeAddedGroup.stop();
    if (!m_addedGroup)
        return;
    const Key added = *std::exchange(m_addedGroup, std::nullopt);
    const Keyboard keyboard = keySymbolsOf(m_display);
    if (keyboard && isOnlyGroupWithV(keyboard.get(), added.code, *added.group)) {
        setGroupCount(m_display, keyboard.get(), added.code, *added.group);
        XFlush(m_display);
    }
}

// Nothing else reads this connection, so the layout changes it was told about are still queued here.
void XTestKeystrokeSender::followKeyboardMapping()
{
    while (XPending(m_display) > 0) {
        XEvent event;
        XNextEvent(m_display, &event);
        if (event.type == MappingNotify)
            XRefreshKeyboardMapping(&event.xmapping);
    }
}

XTestKeystrokeSender::HeldKeys XTestKeystrokeSender::heldKeys() const
{
    char pressed[32] = {};
    XQueryKeymap(m_display, pressed);
    HeldKeys held;
    for (int code = 0; code < 256; ++code)
        held.other[size_t(code)] = pressed[code / 8] & (1 << (code % 8));
    if (XModifierKeymap* modifiers = XGetModifierMapping(m_display)) {
        for (int i = 0; i < 8 * modifiers->max_keypermod; ++i) {
            const KeyCode key = modifiers->modifiermap[i];
            if (key != 0 && held.other[key]) {
                held.modifiers.push_back(key);
                held.other[key] = false;
            }
        }
        XFreeModifiermap(modifiers);
    }
    return held;
}

void XTestKeystrokeSender::waitForHeldKeys() const
{
    // A key held down may have made a passive grab active (the hotkey that ended the dictation, say),
    // and the grabbing client takes every key event until that key is up: the stroke would not reach
    // the focused window. Releasing the key for the user does not end the grab (the server keeps the
    // state of a physical key apart from ours), so the stroke waits for the user to let go.
    QElapsedTimer waited;
    waited.start();
    while (heldKeys().other.any() && waited.elapsed() < heldKeyWaitMs)
        QThread::msleep(10);
}

void XTestKeystrokeSender::releaseHeldModifiers()
{
    for (const KeyCode key : heldKeys().modifiers)
        XTestFakeKeyEvent(m_display, key, False, CurrentTime);
}
