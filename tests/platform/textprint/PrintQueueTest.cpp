// Text listings to the installation's dot-matrix queue: the spooler's client run with an
// argument list and the bytes on its input (a stand-in "lp" first on the PATH records
// them), its failures in Portuguese, and the code page taken from the installation.

#include "platform/report/Layout.h"
#include "platform/report/PreviewDialog.h"
#include "platform/system/Installation.h"
#include "platform/textprint/Canvas.h"
#include "platform/textprint/Draft.h"
#include "platform/textprint/PrintQueue.h"
#include "platform/textprint/PrintSettings.h"

#include <QDir>
#include <QFile>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

using namespace textprint;

namespace {

class PrintQueue : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_root.isValid());
        ASSERT_TRUE(QDir(m_root.path()).mkpath(QStringLiteral("config")));
        ASSERT_TRUE(QDir(m_root.path()).mkpath(QStringLiteral("fake")));
        sys::setInstallationRoot(m_root.path());
        // Saved before the change, because the tests rebuild the PATH from it and TearDown
        // restores it.
        m_oldPath = qgetenv("PATH");
        qputenv("PATH", (m_root.filePath(QStringLiteral("fake")) + u':').toLocal8Bit() + m_oldPath);
    }
    void TearDown() override
    {
        sys::setInstallationRoot(QString());
        qputenv("PATH", m_oldPath);
    }

    // Replaces the whole settings file on each call. The QFile closes when the helper returns, so
    // the text is on disk before the code under test reads it.
    void settings(const QByteArray& text)
    {
        QFile f(PrintSettings::filePath(m_root.path()));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    }

    // A stand-in lp: records its arguments (one a line) and its input, answers with
    // `stderrText` and `exitCode`.
    void fakeLp(const QByteArray& stderrText = {}, int exitCode = 0)
    {
        const QByteArray dir = m_root.path().toLocal8Bit();
        QFile f(m_root.filePath(QStringLiteral("fake/lp")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The script sets its own PATH so that cat is found even when a test narrows the outer
        // one. It records the arguments first and then reads its input to the end, so both
        // recordings exist even for a run that ends in an error.
        f.write("#!/bin/sh\nPATH=/usr/bin:/bin\n"
                "for a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" + dir + "/args'\n"
                "cat > '" + dir + "/bytes'\n");
        // The text goes between single quotes in the shell script, so it must not contain one
        // itself.
        if (!stderrText.isEmpty())
            f.write("echo '" + stderrText + "' >&2\n");
        f.write("exit " + QByteArray::number(exitCode) + "\n");
        f.close();
        // Without the execute permission the script could not be started as lp.
        f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }

    // The "(nada)" answer keeps a file that was never written apart from one recorded empty.
    QByteArray recorded(const char* name) const
    {
        QFile f(m_root.filePath(QString::fromLatin1(name)));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(nada)");
    }

    // Two pages and accented text, so that the stream depends on both the page feed and the code
    // page.
    static TextDocument listing()
    {
        TextDocument doc;
        doc.title = QStringLiteral("Impressão de Contracheques");
        doc.formLength = 64;
        doc.print(2, QStringLiteral("Ação É útil"));
        doc.newPage();
        doc.print(0, QStringLiteral("FIM"));
        return doc;
    }

    QTemporaryDir m_root;
    QByteArray m_oldPath;
};

TEST_F(PrintQueue, TheStreamGoesToTheQueueAsItIs)
{
    settings("[matricial]\nfila=MATRICIAL\npagina_codigo=1252\n");
    fakeLp();
    const TextDocument doc = listing();
    QString error;
    ASSERT_TRUE(printRaw(doc, &error)) << error.toStdString();
    // One argument per line: queue, the raw option that asks the spooler to pass the bytes through
    // unfiltered, and the title as a single argument despite its spaces.
    EXPECT_EQ(recorded("args"), QStringLiteral("-d\nMATRICIAL\n-o\nraw\n-t\nImpressão de Contracheques\n").toUtf8());
    EXPECT_EQ(recorded("bytes"), rawStream(doc, CodePage::Cp1252));

    // The preview's "Imprimir" sends the same.
    QFile::remove(m_root.filePath(QStringLiteral("bytes")));
    std::unique_ptr<report::PreviewDialog> preview(previewDialog(doc));
    QPushButton* print = nullptr;
    for (QPushButton* b : preview->findChildren<QPushButton*>())
        if (b->text() == QStringLiteral("&Imprimir"))
            print = b;
    ASSERT_NE(print, nullptr);
    // click runs the button's handler before it returns, and the recording is read right after, so
    // the preview has to finish sending within the click.
    print->click();
    EXPECT_EQ(recorded("bytes"), rawStream(doc, CodePage::Cp1252));
}

TEST_F(PrintQueue, FailuresAreToldInPortuguese)
{
    const TextDocument doc = listing();
    struct Case
    {
        const char* what;
        QByteArray settings;
        bool installLp;
        QByteArray lpError;
        int lpExit;
        QString message; // the message starts so
        bool lpRan;
    };
    // A missing queue, a bad queue name and an unknown code page must stop the print before lp
    // runs. When lp does run and fails, its error text follows the Portuguese message; if it said
    // nothing, the exit code takes that place, as with code 3.
    const Case cases[] = {
        {"no queue set", "[matricial]\npagina_codigo=850\n", true, {}, 0,
         "Nenhuma fila de impressão foi configurada para a impressora matricial", false},
        {"lp missing", "[matricial]\nfila=MATRICIAL\n", false, {}, 0,
         "O programa de impressão \"lp\" não foi encontrado neste computador. Instale o cliente de impressão (pacote "
         "cups-client).",
         false},
        {"unknown queue", "[matricial]\nfila=OUTRA\n", true, "lp: The printer or class does not exist.", 1,
         "A fila de impressão \"OUTRA\" não existe neste computador.\nlp: The printer or class does not exist.", true},
        {"lp fails", "[matricial]\nfila=MATRICIAL\n", true, "lp: Unable to connect to server.", 1,
         "A impressão na fila \"MATRICIAL\" falhou:\nlp: Unable to connect to server.", true},
        {"lp fails silently", "[matricial]\nfila=MATRICIAL\n", true, {}, 3,
         "A impressão na fila \"MATRICIAL\" falhou:\ncódigo de saída 3.", true},
        {"option as queue", "[matricial]\nfila=-h servidor:631\n", true, {}, 0,
         "O nome da fila de impressão \"-h servidor:631\" não é válido.", false},
        {"path as queue", "[matricial]\nfila=../fila\n", true, {}, 0,
         "O nome da fila de impressão \"../fila\" não é válido.", false},
        {"unknown code page", "[matricial]\nfila=MATRICIAL\npagina_codigo=437\n", true, {}, 0,
         "A página de código \"437\" em config/impressao.ini não é conhecida: use 850, 1252 ou ASCII.", false},
    };
    // The checks in this loop are EXPECTs, so a failing row still reaches the line that restores
    // the PATH for the next one.
    for (const Case& c : cases) {
        settings(c.settings);
        // Clears the script and its recorded arguments, so that nothing from the previous row
        // counts for this one.
        QFile::remove(m_root.filePath(QStringLiteral("fake/lp")));
        QFile::remove(m_root.filePath(QStringLiteral("args")));
        if (c.installLp)
            fakeLp(c.lpError, c.lpExit);
        else
            qputenv("PATH", m_root.filePath(QStringLiteral("fake")).toLocal8Bit()); // nothing else to find lp in
        QString error;
        EXPECT_FALSE(printRaw(doc, &error)) << c.what;
        EXPECT_TRUE(error.startsWith(c.message)) << c.what << ": " << error.toStdString();
        EXPECT_EQ(QFile::exists(m_root.filePath(QStringLiteral("args"))), c.lpRan) << c.what;
        qputenv("PATH", (m_root.filePath(QStringLiteral("fake")) + u':').toLocal8Bit() + m_oldPath);
    }
}

TEST_F(PrintQueue, TheCodePageComesFromTheInstallation)
{
    TextDocument doc;
    doc.print(0, QStringLiteral("Ação É útil"));
    struct Case
    {
        QByteArray settings; // empty: no file
        CodePage codePage;
        QByteArray text;
    };
    // With no file, or with no pagina_codigo in it, the page is 850. Section and key names match
    // in any letter case, spaces around the value are dropped and CRLF line ends are accepted. The
    // same ç is 87 in 850, E7 in 1252 and a plain c in ASCII.
    const Case cases[] = {
        {{}, CodePage::Cp850, QByteArray("A\x87\xC6o \x90 \xA3til")},
        {"[matricial]\nfila=MATRICIAL\n", CodePage::Cp850, QByteArray("A\x87\xC6o \x90 \xA3til")},
        {"[matricial]\npagina_codigo=850\n", CodePage::Cp850, QByteArray("A\x87\xC6o \x90 \xA3til")},
        {"[MATRICIAL]\r\nPagina_Codigo = 1252\r\n", CodePage::Cp1252, QByteArray("A\xE7\xE3o \xC9 \xFAtil")},
        {"[matricial]\npagina_codigo= ascii \n", CodePage::Ascii, QByteArray("Acao E util")},
    };
    for (const Case& c : cases) {
        // Removed every time, so that the row with empty settings really runs without a file.
        QFile::remove(PrintSettings::filePath(m_root.path()));
        if (!c.settings.isEmpty())
            settings(c.settings);
        const QByteArray bytes = rawStream(doc);
        // The call without a code page must give the same stream as the call that names the
        // expected one.
        EXPECT_EQ(bytes, rawStream(doc, c.codePage)) << c.settings.constData();
        EXPECT_TRUE(bytes.contains(c.text + "\r\n")) << c.settings.constData() << ": " << bytes.toHex(' ').constData();
        const QString path = m_root.filePath(QStringLiteral("listagem.prn"));
        QString error;
        // Each row writes to the same path, so the comparison below also needs the earlier content
        // to be replaced, not appended to.
        ASSERT_TRUE(writeRaw(doc, path, &error)) << error.toStdString();
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), bytes);
    }
    // A caller that names its code page keeps it.
    settings("[matricial]\npagina_codigo=1252\n");
    EXPECT_TRUE(rawStream(doc, CodePage::Ascii).contains("Acao E util"));

    // A value the printer has no table for is refused, not printed in another one.
    settings("[matricial]\npagina_codigo=437\n");
    // rawStream throws on the unknown page, while writeRaw turns the same problem into false and a
    // message, and must leave no output file behind.
    EXPECT_THROW(rawStream(doc), std::runtime_error);
    QString error;
    EXPECT_FALSE(writeRaw(doc, m_root.filePath(QStringLiteral("outra.prn")), &error));
    EXPECT_TRUE(error.contains(QStringLiteral("\"437\""))) << error.toStdString();
    EXPECT_FALSE(QFile::exists(m_root.filePath(QStringLiteral("outra.prn"))));
}

// A band report's preview with its draft output: "&Matricial" beside the other outputs,
// its first entry sends the report's text in the run's style to the queue.
TEST_F(PrintQueue, ABandReportsDraftGoesToTheQueueInItsRunsStyle)
{
    settings("[matricial]\nfila=MATRICIAL\npagina_codigo=850\n");
    fakeLp();
    report::Report r;
    r.title = QStringLiteral("Listagem");
    report::Band b(QStringLiteral("titulo"), report::BandKind::Title, 10);
    b.add(report::Element::label(QStringLiteral("RESUMO DO SETOR"), QRectF(0, 0, 80, 5)));
    r.addBand(b);
    const report::Document doc = report::layout(r, report::DataSource{});
    DraftOptions negrito;
    negrito.style = Bold | Underline;
    // Runs once plain and once in bold underline, with a fresh preview each time, so the second
    // style cannot inherit the first one's button.
    for (const DraftOptions& estilo : {DraftOptions{}, negrito}) {
        QFile::remove(m_root.filePath(QStringLiteral("bytes")));
        report::PreviewDialog preview(doc);
        addDraftOutput(preview, estilo);
        // The window is sized and shown so that its layout places the buttons; the position check
        // below needs real geometry.
        preview.resize(1366, 768);
        preview.show();
        QStringList saidas;
        QPushButton* matricial = nullptr;
        for (QPushButton* p : preview.findChildren<QPushButton*>()) {
            saidas << p->text();
            if (p->text() == u"&Matricial")
                matricial = p;
        }
        ASSERT_NE(matricial, nullptr) << saidas.join(u',').toStdString();
        // Translates the button's corner into the preview's coordinates: the whole button must lie
        // inside a window of 1366 by 768.
        EXPECT_TRUE(preview.rect().contains(QRect(matricial->mapTo(&preview, QPoint(0, 0)), matricial->size())));
        // Only one button text may contain "&M", so that no second output claims the same keyboard
        // shortcut.
        EXPECT_EQ(saidas.filter(QStringLiteral("&M")).size(), 1) << saidas.join(u',').toStdString();
        ASSERT_NE(matricial->menu(), nullptr);
        ASSERT_EQ(matricial->menu()->actions().size(), 2);
        // Triggers the entry directly, so the test does not have to open the menu.
        matricial->menu()->actions().first()->trigger();
        const QByteArray bytes = recorded("bytes");
        EXPECT_EQ(bytes, rawStream(draftDocument(doc, estilo), CodePage::Cp850));
        EXPECT_TRUE(bytes.contains("RESUMO DO SETOR"));
        // ESC E switches bold on and must be absent from the plain run. The literal is split
        // because E is a hex digit and would otherwise be read as part of \x1b.
        EXPECT_EQ(bytes.contains("\x1b" "E"), estilo.style != Normal) << "bold only in the styled run";
        // Saves a picture of the plain preview, and only when the environment variable names a
        // folder.
        if (const QString keep = qEnvironmentVariable("ZZ_KEEP_REPORT"); !keep.isEmpty() && estilo.style == Normal)
            preview.grab().save(keep + QStringLiteral("/previa-matricial.png"));
    }
}

// Once the program offers the draft in every preview, any band report's preview has one
// "&Matricial"; a report that asks for its own style replaces the plain one, still one button.
TEST_F(PrintQueue, EveryPreviewOffersOneDraftAndAReportsStyleReplacesIt)
{
    settings("[matricial]\nfila=MATRICIAL\npagina_codigo=850\n");
    fakeLp();
    report::Report r;
    report::Band b(QStringLiteral("titulo"), report::BandKind::Title, 10);
    b.add(report::Element::label(QStringLiteral("LISTAGEM QUALQUER"), QRectF(0, 0, 80, 5)));
    r.addBand(b);
    const report::Document doc = report::layout(r, report::DataSource{});
    // Collects every button with exactly this text, so that a duplicate shows up in the count.
    const auto matriciais = [](report::PreviewDialog& p) {
        QList<QPushButton*> l;
        for (QPushButton* b : p.findChildren<QPushButton*>())
            if (b->text() == u"&Matricial")
                l << b;
        return l;
    };
    {
        // The starting point: before the offer is made, a preview has no draft button.
        report::PreviewDialog semOferta(doc);
        EXPECT_TRUE(matriciais(semOferta).isEmpty());
    }
    // The offer is kept for the whole program and has to be made before the preview is built,
    // because the next preview is expected to have its button from the start.
    offerDraftInEveryPreview();
    report::PreviewDialog preview(doc);
    ASSERT_EQ(matriciais(preview).size(), 1);
    DraftOptions negrito;
    negrito.style = Bold;
    // The preview already carries the plain draft, so this call must replace that button and not
    // add a second one.
    addDraftOutput(preview, negrito);
    const QList<QPushButton*> l = matriciais(preview);
    // Withdraws the offer before the ASSERTs below: a failing one leaves the test at once, and
    // later previews in the same process would still carry the extra button.
    report::PreviewDialog::setStandardOutputs({});
    ASSERT_EQ(l.size(), 1);
    ASSERT_NE(l[0]->menu(), nullptr);
    ASSERT_EQ(l[0]->menu()->actions().size(), 2);
    l[0]->menu()->actions().first()->trigger();
    const QByteArray bytes = recorded("bytes");
    // The bold stream shows that the remaining button's menu prints in the report's style and not
    // in the plain one it replaced.
    EXPECT_EQ(bytes, rawStream(draftDocument(doc, negrito), CodePage::Cp850));
    EXPECT_TRUE(bytes.contains("LISTAGEM QUALQUER"));
}

} // namespace
