#include "app/online/CatalogueEngine.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QOpenGLContext>
#include <QPluginLoader>

QT_BEGIN_NAMESPACE
// Qt's own, exported for the browser engine, which looks for the context there.
Q_GUI_EXPORT void qt_gl_set_global_share_context(QOpenGLContext* context);
Q_GUI_EXPORT QOpenGLContext* qt_gl_global_share_context();
QT_END_NAMESPACE

namespace {

QOpenGLContext* SharedContext = nullptr;

// The browser draws through OpenGL contexts that share their textures with the
// windows' one context. Made at the start (Qt::AA_ShareOpenGLContexts), that
// context would load the OpenGL driver and cost every start a good part of its
// time for a window most runs never open; it is made here instead, before the
// engine's module loads and finds it, as the engine itself makes it when it is
// loaded late. The windows made before it draw without OpenGL.
void ShareOpenGLContexts()
{
    if (qt_gl_global_share_context())
        return;
    SharedContext = new QOpenGLContext;
    SharedContext->setFormat(QSurfaceFormat::defaultFormat());
    SharedContext->create();
    qt_gl_set_global_share_context(SharedContext);
    qAddPostRoutine([] {
        if (qt_gl_global_share_context() == SharedContext)
            qt_gl_set_global_share_context(nullptr);
        delete SharedContext;
        SharedContext = nullptr;
    });
    // The widgets that draw through OpenGL look for the attribute. Qt warns
    // that it belongs before the application object; here it comes late on
    // purpose, after the context it stands for, so that warning is not passed on.
    static QtMessageHandler passOn = nullptr;
    passOn = qInstallMessageHandler([](QtMsgType type, const QMessageLogContext& context, const QString& message) {
        if (!message.contains(QLatin1String("AA_ShareOpenGLContexts")))
            passOn(type, context, message);
    });
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    qInstallMessageHandler(passOn);
}

// The module sits beside the program; a program built elsewhere in the build
// tree (a test, a benchmark) finds it where the build put it.
QString ModulePath()
{
    const QString name = QStringLiteral(MQ_CATALOGUE_MODULE_NAME);
    const QString beside = QDir(QCoreApplication::applicationDirPath()).filePath(name);
    if (QFileInfo::exists(beside))
        return beside;
    return QDir(QStringLiteral(MQ_CATALOGUE_MODULE_BUILD_DIR)).filePath(name);
}

} // namespace

TCatalogueEngine* CatalogueEngine(QString* why)
{
    static QPluginLoader* loader = nullptr;
    static TCatalogueEngine* engine = nullptr;
    if (engine)
        return engine;
    if (!loader) {
        ShareOpenGLContexts();
        loader = new QPluginLoader(ModulePath());
    }
    engine = qobject_cast<TCatalogueEngine*>(loader->instance());
    if (!engine && why)
        *why = loader->errorString();
    return engine;
}
