#include "registers/forms/TabelasImpostosForms.h"

#include "registers/forms/EstruturaFormsSupport.h"
#include "registers/forms/TFormDescPrev.h"
#include "registers/forms/TFrmAliquotasPatronais.h"
#include "registers/forms/TFormSalFam.h"
#include "registers/forms/TFrmFiltroRptTabelasImposto.h"
#include "registers/forms/TFrmIRRF.h"

#include "platform/dataset/Dataset.h"

#include <QComboBox>

namespace registers::forms {

const std::vector<TabelaImpostoFormEntry>& tabelasImpostosFormTable()
{
    static const std::vector<TabelaImpostoFormEntry> table = {
        {QStringLiteral("TFormDescPrev"),
         [](RegisterEnv e, QWidget* p) -> QDialog* { return new TFormDescPrev(std::move(e), p); }},
        {QStringLiteral("TFormSalFam"),
         [](RegisterEnv e, QWidget* p) -> QDialog* { return new TFormSalFam(std::move(e), p); }},
        {QStringLiteral("TFrmIRRF"), [](RegisterEnv e, QWidget* p) -> QDialog* { return new TFrmIRRF(std::move(e), p); }},
        {QStringLiteral("TFrmAliquotasPatronais"),
         [](RegisterEnv e, QWidget* p) -> QDialog* { return new TFrmAliquotasPatronais(std::move(e), p); }},
        {QStringLiteral("TFrmFiltroRptTabelasImposto"),
         [](RegisterEnv e, QWidget* p) -> QDialog* { return new TFrmFiltroRptTabelasImposto(std::move(e), p); }},
    };
    return table;
}

TfrmTabelaVigencia::TfrmTabelaVigencia(RegisterDescription description, RegisterEnv env, QWidget* parent)
    : TfrmCadastro(std::move(description), std::move(env), parent)
{
}

bool TfrmTabelaVigencia::novaLinhaVigencia()
{
    if (!newRecord())
        return false;
    ds::Dataset* d = dataset(IndiceDataSource);
    const QDate hoje = today();
    if (ds::Field* f = d->findField(QStringLiteral("MES_VIRG")))
        f->setText(QStringLiteral("%1").arg(hoje.month(), 2, 10, QLatin1Char('0')));
    if (ds::Field* f = d->findField(QStringLiteral("ANO_VIRG")))
        f->setText(QString::number(hoje.year()));
    return true;
}

bool TfrmTabelaVigencia::salvarLinha(const QStringList& obrigatorios, bool* inserido)
{
    const int source = IndiceDataSource;
    ds::Dataset* d = dataset(source);
    if (!d || !d->isEditing())
        return false;
    const bool inserindo = d->state() == ds::DatasetState::Insert;
    // The month list's two digits, or nothing when no month is chosen (the check then asks for it).
    if (auto* mes = qobject_cast<QComboBox*>(control(QStringLiteral("MES_VIRG"), source))) {
        ds::Field& f = d->fieldByName(QStringLiteral("MES_VIRG"));
        if (mes->currentIndex() < 0)
            f.clear();
        else
            f.setText(mes->currentText().left(2));
    }
    {
        RequiredGuard obrigatorio(*d, obrigatorios);
        // A key the database gives on insert is no field the operator fills.
        RequiredGuard chave(*d, inserindo ? m_chavesDoBanco[std::size_t(source)] : QStringList(), false);
        if (!saveCurrent())
            return false;
    }
    if (inserindo)
        relerNoUltimo(source);
    if (inserido)
        *inserido = inserindo;
    return true;
}

void TfrmTabelaVigencia::chaveDoBanco(int source, const QString& field)
{
    setFilledOnPost(source, {field});
    m_chavesDoBanco[std::size_t(source)] = {field};
}

void TfrmTabelaVigencia::relerNoUltimo(int source)
{
    rereadAndLocate(source, {});
    if (ds::Dataset* d = dataset(source); d && d->isActive())
        d->last();
}

} // namespace registers::forms
