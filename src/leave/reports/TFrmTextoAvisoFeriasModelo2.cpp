#include "leave/reports/TFrmTextoAvisoFeriasModelo2.h"

#include "data/TDm.h"
#include "ui/DBMemo.h"

#include <QPushButton>
#include <QVBoxLayout>

namespace leave::reports {

namespace {
namespace textoaviso_impl {

// The editor asks no right: its only actions are saving and leaving.
class SemDireitos final : public ui::IPermissionGate
{
public:
    bool checarpermissoes(const QString&, const QString&) override { return false; }
};

ui::RegisterFormContext contexto(TDm& dm)
{
    static SemDireitos gate;
    ui::RegisterFormContext c;
    c.gate = &gate;
    c.messages = dm.messages();
    c.mainTransaction = &dm.VADIravid;
    return c;
}

} // namespace textoaviso_impl
} // namespace

TFrmTextoAvisoFeriasModelo2::TFrmTextoAvisoFeriasModelo2(TDm& dm, QWidget* parent)
    : ui::TfrmBase(textoaviso_impl::contexto(dm), parent), m_dm(dm)
{
    setObjectName(QStringLiteral("FrmTextoAvisoFeriasModelo2"));
    setWindowTitle(QStringLiteral("Texto Aviso Férias Modelo"));
    // Only saving and leaving: no right is asked.
    setRights(QString(), QString(), QString());
    // Saving only stores the text: the rest of the configuration row is the configuration form's to check.
    setFormCheck(0, false);
    for (QPushButton* b : {BTNLocalizar, BTNnovo, BTNeditar, BTNCancelar, BTNExcluir})
        b->hide();
    dsbase->setDataset(&m_dm.tblCOnfig());
    MemoTexto = new ui::DBMemo(dsbase, QStringLiteral("TEXTOAVISOPREVIO"), dataArea());
    MemoTexto->setObjectName(QStringLiteral("MemoTexto"));
    auto* lay = new QVBoxLayout(dataArea());
    lay->addWidget(MemoTexto);
    // "Sai&r" stays enabled whatever the state.
    connect(&m_dm.tblCOnfig(), &ds::Dataset::stateChanged, this, [this] { BTNSair->setEnabled(true); });
    resize(560, 320);
}

void TFrmTextoAvisoFeriasModelo2::abrir()
{
    run([this] {
        ds::Dataset& cfg = m_dm.tblCOnfig();
        cfg.close();
        if (m_sqlAnterior.isNull())
            m_sqlAnterior = cfg.sql();
        cfg.setSql(QStringLiteral("SELECT * FROM PARAMS_SYSTEM WHERE CODIGO = 1 "));
        cfg.open();
        cfg.edit();
        BTNSair->setEnabled(true);
        MemoTexto->setFocus();
    });
}

void TFrmTextoAvisoFeriasModelo2::showEvent(QShowEvent* e)
{
    ui::TfrmBase::showEvent(e);
    abrir();
}

void TFrmTextoAvisoFeriasModelo2::BTNSalvarClick()
{
    run([this] {
        ds::Dataset& cfg = m_dm.tblCOnfig();
        if (!cfg.isEditing())
            cfg.edit();
        saveRecord();
        BTNSair->setEnabled(true);
    });
}

void TFrmTextoAvisoFeriasModelo2::done(int result)
{
    ui::TfrmBase::done(result);
    // What was not saved is dropped; the configuration row is read again for
    // the rest of the program, which reads it from this dataset.
    run([this] {
        ds::Dataset& cfg = m_dm.tblCOnfig();
        if (cfg.isEditing())
            cfg.cancel();
        if (!m_sqlAnterior.isNull()) {
            cfg.close();
            cfg.setSql(m_sqlAnterior);
            m_sqlAnterior = QString();
            m_dm.openConfig();
        }
    });
}

} // namespace leave::reports
