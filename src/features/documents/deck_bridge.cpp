#include "features/documents/deck_bridge.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace deck_bridge {

namespace {

QString jsString(const QString& text)
{
    const QByteArray array = QJsonDocument(QJsonArray { text }).toJson(QJsonDocument::Compact);
    return QString::fromUtf8(array.mid(1, array.size() - 2));
}

} // namespace

QString chromeCssScript(const QString& css)
{
    // Run at document creation, before the page has its root element: the
    // style goes in as soon as there is one to hold it.
    return QStringLiteral(
        "(function(){var css=%1;function add(){var s=document.createElement('style');s.textContent=css;"
        "(document.head||document.documentElement).appendChild(s);}"
        "if(document.documentElement){add();return;}"
        "var o=new MutationObserver(function(){if(document.documentElement){o.disconnect();add();}});"
        "o.observe(document,{childList:true});})();")
        .arg(jsString(css));
}

QString deckEditorCss()
{
    return QStringLiteral(
        "#quiro-splash{display:none!important}"
        ".ed-logo,.ed-split,.ed-btn-share{display:none!important}"
        "svg[width=\"16\"][stroke=\"currentColor\"]{width:20px!important;height:20px!important}");
}

QString clipboardScript()
{
    return QStringLiteral(R"JS((function(){
if (window.__nuClipboardAdapter) return;
window.__nuClipboardAdapter = true;
var lastPaste = 0;
var nav = window.navigator;
var own = nav.clipboard && typeof nav.clipboard.writeText === 'function' ? nav.clipboard.writeText.bind(nav.clipboard) : null;
function shim(text) {
  var value = String(text);
  var done = window.vesk.callHandler('deckClipboardWrite', [value]);
  if (own) { try { own(value).catch(function(){}); } catch (e) {} }
  return Promise.resolve(done).then(function(){});
}
try {
  var installed = false;
  if (nav.clipboard) { try { nav.clipboard.writeText = shim; installed = nav.clipboard.writeText === shim; } catch (e) {} }
  if (!installed) {
    var replacement = { writeText: shim };
    var base = nav.clipboard;
    ['readText','read','write'].forEach(function(name){
      if (base && typeof base[name] === 'function') replacement[name] = base[name].bind(base);
    });
    Object.defineProperty(nav, 'clipboard', { value: replacement, configurable: true });
  }
} catch (e) {}
document.addEventListener('keydown', function(ev){
  if (!(ev.metaKey || ev.ctrlKey) || ev.altKey || ev.shiftKey) return;
  if (String(ev.key || '').toLowerCase() !== 'v') return;
  ev.preventDefault();
  var now = Date.now();
  if (now - lastPaste < 300) return;
  lastPaste = now;
  Promise.resolve(window.vesk.callHandler('deckClipboardReadText', [])).then(function(text){
    if (typeof text !== 'string' || !text.length) return;
    var target = document.activeElement || document;
    if (target && (target.tagName === 'INPUT' || target.tagName === 'TEXTAREA')) {
      try {
        var value = target.value || '';
        var start = target.selectionStart == null ? value.length : target.selectionStart;
        var end = target.selectionEnd == null ? value.length : target.selectionEnd;
        target.value = value.slice(0, start) + text + value.slice(end);
        target.selectionStart = target.selectionEnd = start + text.length;
      } catch (e) { target.value = (target.value || '') + text; }
      target.dispatchEvent(new Event('input', { bubbles: true }));
      return;
    }
    var data;
    try { data = new DataTransfer(); data.setData('text/plain', text); }
    catch (e) { data = { items: [], getData: function(t){ return t === 'text/plain' ? text : ''; } }; }
    var paste;
    try { paste = new ClipboardEvent('paste', { bubbles: true, cancelable: true }); }
    catch (e) { paste = new Event('paste', { bubbles: true, cancelable: true }); }
    try { Object.defineProperty(paste, 'clipboardData', { value: data }); }
    catch (e) { if (!paste.clipboardData) return; }
    target.dispatchEvent(paste);
  });
}, true);
})();)JS");
}

QString readDocForSaveScript()
{
    return QStringLiteral("(function(){try{if(!window.quiro||!window.quiro.doc)return null;"
                          "var t=JSON.stringify(window.quiro.doc);window.__nuDeckPendingBaseline=t;return t;}"
                          "catch(e){return null;}})()");
}

QString checkDirtyScript()
{
    return QStringLiteral("(function(){try{if(!window.quiro||!window.quiro.doc)return -1;"
                          "var t=JSON.stringify(window.quiro.doc);"
                          "if(typeof window.__nuDeckBaseline!=='string'){window.__nuDeckBaseline=t;return 0;}"
                          "return t===window.__nuDeckBaseline?0:1;}catch(e){return -1;}})()");
}

QString commitBaselineScript()
{
    return QStringLiteral("(function(){if(typeof window.__nuDeckPendingBaseline==='string')"
                          "window.__nuDeckBaseline=window.__nuDeckPendingBaseline;})()");
}

QString forwardShortcutScript(QChar key)
{
    return QStringLiteral(
        "document.dispatchEvent(new KeyboardEvent('keydown',{key:%1,ctrlKey:true,bubbles:true,"
        "cancelable:true}));")
        .arg(jsString(QString(key)));
}

std::optional<QString> readDocAnswer(const QVariant& answer)
{
    if (!answer.isValid() || answer.isNull())
        return std::nullopt;
    const QString text = answer.toString();
    if (text.isEmpty() || text == u"null")
        return std::nullopt;
    return text;
}

std::optional<bool> dirtyAnswer(const QVariant& answer)
{
    bool number = false;
    const int typeId = answer.typeId();
    const bool numeric = typeId == QMetaType::Int || typeId == QMetaType::Double
        || typeId == QMetaType::LongLong || typeId == QMetaType::UInt || typeId == QMetaType::ULongLong;
    if (!numeric)
        return std::nullopt;
    const double value = answer.toDouble(&number);
    if (!number || value == -1)
        return std::nullopt;
    return value == 1;
}

void registerClipboardHandlers(
    EditorScriptChannel& channel, ClipboardAccess access, const PasteWindow* window)
{
    channel.registerHandler(
        QStringLiteral("deckClipboardWrite"), [access](QVariantList args) -> QCoro::Task<QVariant> {
            if (!args.isEmpty() && args.first().typeId() == QMetaType::QString && access.write)
                access.write(args.first().toString());
            co_return QVariant(true);
        });
    channel.registerHandler(
        QStringLiteral("deckClipboardReadText"), [access, window](QVariantList) -> QCoro::Task<QVariant> {
            const QDateTime now = access.now ? access.now() : QDateTime::currentDateTimeUtc();
            // A page may read the clipboard only right after the user pasted.
            if (!window || !window->mayRead(now) || !access.read)
                co_return QVariant();
            const QString text = access.read();
            co_return text.isEmpty() ? QVariant() : QVariant(text);
        });
}

} // namespace deck_bridge
