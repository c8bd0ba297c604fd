#pragma once
// The bank forms on a throwaway database holding the small entity of the remittance tests.

#include "../bank/RemessaDb.h"
#include "../ui/UiTestSupport.h"

#include "data/TDm.h"
#include "ui/TFrmFiltroBase.h"

#include <QAbstractButton>
#include <QApplication>
#include <QHash>
#include <QKeySequence>
#include <QLabel>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QStyle>
#include <QStyleOptionFrame>

namespace bankformtest {

class BankFormTest : public ::testing::Test
{
protected:
    testsupport::TestDatabase tdb{testsupport::Eventos::DoTeste};
    uitest::RecordingSink sink;
    uitest::FakeQuestion question;
    TDm dm{&sink};
    QTemporaryDir dir;
    QList<QPointer<QWidget>> forms;

    void SetUp() override
    {
        db::ConnectParams p;
        p.database = tdb.mainPath();
        dm.connectMain(p);
        p.database = tdb.auditPath();
        dm.connectAudit(p);
        dm.setContextUser(QStringLiteral("maria"));
        remessatest::folha(dm.VADIravid);
        remessatest::fechar(dm.VADIravid, "null");
        dm.commitRetaining();
    }

    void TearDown() override
    {
        for (auto& f : forms)
            delete f.data();
        QApplication::processEvents();
        dm.disconnectAll();
    }

    ui::FiltroBaseContext contexto()
    {
        ui::FiltroBaseContext c;
        c.dm = &dm;
        c.env.root = dir.path();
        c.env.mensagens = &sink;
        c.comp_aberta = QStringLiteral("202405");
        c.question = &question;
        return c;
    }

    template <typename Form>
    Form* keep(Form* f)
    {
        forms << f;
        f->show();
        QApplication::processEvents();
        return f;
    }

    // Year, month, payroll type and every bond type.
    void competencia(ui::TFrmFiltroBase* f)
    {
        f->EAno->setText(QStringLiteral("2024"));
        f->CBMes_ref->setCurrentIndex(5);
        f->CBBTIPOFOLHA->setCurrentIndex(f->CBBTIPOFOLHA->findText(QStringLiteral("N"), Qt::MatchStartsWith));
        for (int i = 0; i < f->CLBVinculo->count(); ++i)
            f->CLBVinculo->item(i)->setCheckState(Qt::Checked);
    }

    // What another attachment sees: only what was committed.
    db::Value committed(const QString& sql)
    {
        db::ConnectParams p;
        p.database = tdb.mainPath();
        db::Attachment outra = db::Attachment::attach(p);
        db::Transaction t(outra);
        return db::scalar(t, sql);
    }

    // While it lives, the program's letters as a desktop of 96 dpi draws them (nine points are twelve
    // pixels there; the offscreen screen's default is smaller): for the forms made meanwhile.
    struct FonteDaTela
    {
        QFont antes = QApplication::font();
        FonteDaTela()
        {
            QFont f = antes;
            f.setPixelSize(12);
            QApplication::setFont(f);
        }
        ~FonteDaTela() { QApplication::setFont(antes); }
    };

    // The visible edits whose text does not fit their width (only part of it can be seen).
    static QStringList textosCortados(QWidget* form)
    {
        QStringList r;
        for (QLineEdit* e : form->findChildren<QLineEdit*>()) {
            if (!e->isVisibleTo(form) || e->text().isEmpty() || qobject_cast<QComboBox*>(e->parentWidget()))
                continue;
            QStyleOptionFrame opcao;
            opcao.initFrom(e);
            opcao.lineWidth = e->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &opcao, e);
            const QRect area = e->style()->subElementRect(QStyle::SE_LineEditContents, &opcao, e)
                                   .marginsRemoved(e->textMargins());
            // The edit's own margin of two pixels on each side.
            if (e->fontMetrics().horizontalAdvance(e->displayText()) > area.width() - 4)
                r << e->objectName() + QStringLiteral(" (\"") + e->displayText() + QStringLiteral("\")");
        }
        return r;
    }

    // The Alt letters that more than one visible control of the form claims ("&Banco / &Bairro").
    static QStringList letrasRepetidas(QWidget* form)
    {
        QHash<QString, QString> donos;
        QStringList repetidas;
        for (QWidget* w : form->findChildren<QWidget*>()) {
            if (!w->isVisible())
                continue;
            QString texto;
            if (auto* b = qobject_cast<QAbstractButton*>(w))
                texto = b->text();
            else if (auto* l = qobject_cast<QLabel*>(w); l && l->buddy())
                texto = l->text();
            const QString k = QKeySequence::mnemonic(texto).toString();
            if (k.isEmpty())
                continue;
            if (donos.contains(k))
                repetidas << texto + QStringLiteral(" / ") + donos.value(k);
            donos.insert(k, texto);
        }
        return repetidas;
    }

    // The picture of a form, where ZZ_SCREENSHOT_DIR points.
    static void foto(QWidget* f, const QString& nome)
    {
        if (qEnvironmentVariableIsSet("ZZ_SCREENSHOT_DIR"))
            f->grab().save(qEnvironmentVariable("ZZ_SCREENSHOT_DIR") + u'/' + nome);
    }
};

} // namespace bankformtest
