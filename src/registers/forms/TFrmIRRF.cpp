#include "registers/forms/TFrmIRRF.h"

#include "data/TDm.h"
#include "platform/dataset/Dataset.h"
#include "registers/TabelasImpostos.h"

#include <QFormLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>

namespace registers::forms {

TFrmIRRF::TFrmIRRF(RegisterEnv env, QWidget* parent)
    : TfrmTabelaVigencia(descricaoIRRF(), std::move(env), parent)
{
    edDedDep = new QLineEdit(this);
    edDedDep->setObjectName(QStringLiteral("edDedDep"));
    edDedApon = new QLineEdit(this);
    edDedApon->setObjectName(QStringLiteral("edDedApon"));
    if (QWidget* mes = control(QStringLiteral("MES_VIRG"), 0)) {
        if (auto* form = qobject_cast<QFormLayout*>(mes->parentWidget()->layout())) {
            edDedDep->setParent(mes->parentWidget());
            edDedApon->setParent(mes->parentWidget());
            form->addRow(QStringLiteral("Ded. p/dependente"), edDedDep);
            form->addRow(QStringLiteral("Ded. Aposentado"), edDedApon);
        }
    }
    if (ds::Dataset* versoes = dataset(0)) {
        connect(versoes, &ds::Dataset::currentRowChanged, this, [this] { mostrarDeducoes(); });
        connect(versoes, &ds::Dataset::reset, this, [this] { mostrarDeducoes(); });
        connect(versoes, &ds::Dataset::dataChanged, this, [this](ds::Field* f) {
            if (!f)
                mostrarDeducoes();
        });
        if (versoes->isActive())
            versoes->last();
    }
    mostrarDeducoes();
    // Leaving the deduction of a band goes to Save.
    if (QWidget* deducao = control(QStringLiteral("DEDUCAO"), 1))
        deducao->installEventFilter(this);
}

QWidget* TFrmIRRF::controleDoCampo(const ds::Dataset& d, const QString& campo) const
{
    if (&d == dataset(0)) {
        if (campo.compare(QLatin1String("DED_DEP"), Qt::CaseInsensitive) == 0)
            return edDedDep;
        if (campo.compare(QLatin1String("DEP_APON"), Qt::CaseInsensitive) == 0)
            return edDedApon;
    }
    return TfrmTabelaVigencia::controleDoCampo(d, campo);
}

bool TFrmIRRF::naPaginaItens() const
{
    return IndiceDataSource == 1;
}

bool TFrmIRRF::naPaginaReducao() const
{
    return IndiceDataSource == 2;
}

void TFrmIRRF::mostrarDeducoes()
{
    const ds::Dataset* versoes = dataset(0);
    const bool comVersao = versoes && versoes->isActive() && !versoes->isEmpty();
    edDedDep->setText(comVersao ? versoes->fieldByName(QStringLiteral("DED_DEP")).asString() : QString());
    edDedApon->setText(comVersao ? versoes->fieldByName(QStringLiteral("DEP_APON")).asString() : QString());
}

bool TFrmIRRF::canLeavePage(int from, int to) const
{
    if (!TfrmCadastro::canLeavePage(from, to))
        return false;
    // The bands belong to a saved version.
    if (to == pageIndex(kPaginaItensIRRF)) {
        const ds::Dataset* versoes = dataset(0);
        return versoes && versoes->isActive() && !versoes->isEmpty() && !versoes->isEditing();
    }
    return true;
}

void TFrmIRRF::pageChanged(int index)
{
    if (index == pageIndex(kPaginaItensIRRF))
        run([this] { carregarItens(); });
}

void TFrmIRRF::carregarItens()
{
    ds::Dataset* itens = dataset(1);
    itens->setSql(QStringLiteral("SELECT * FROM ITENS_IRRF WHERE COD_TAB = :COD_TAB ORDER BY VALOR_MIN"));
    itens->setParam(QStringLiteral("COD_TAB"), dataset(0)->fieldByName(QStringLiteral("COD_TAB")).value());
    itens->open();
    itens->last();
}

void TFrmIRRF::BTNnovoClick()
{
    run([this] {
        if (naPaginaItens()) {
            if (!newRecord())
                return;
            dataset(1)->fieldByName(QStringLiteral("COD_TAB")).setValue(
                dataset(0)->fieldByName(QStringLiteral("COD_TAB")).value());
            focusField(QStringLiteral("VALOR_MIN"), 1);
            return;
        }
        if (naPaginaReducao()) {
            if (novaLinhaVigencia())
                focusField(QStringLiteral("ANO_VIRG"), 2);
            return;
        }
        if (novaLinhaVigencia())
            focusField(QStringLiteral("ANO_VIRG"), 0);
    });
}

void TFrmIRRF::BTNSalvarClick()
{
    run([this] {
        if (naPaginaItens()) {
            ds::Dataset* itens = dataset(1);
            if (!itens->isEditing())
                return;
            itens->fieldByName(QStringLiteral("COD_TAB")).setValue(
                dataset(0)->fieldByName(QStringLiteral("COD_TAB")).value());
            salvarLinha({});
            return;
        }
        if (naPaginaReducao()) {
            salvarLinha({});
            return;
        }
        ds::Dataset* versoes = dataset(0);
        if (!versoes->isEditing())
            return;
        // The two deductions typed beside the version.
        const auto copiar = [&](QLineEdit* e, const QString& campo) {
            ds::Field& f = versoes->fieldByName(campo);
            const QString texto = e->text().trimmed();
            if (texto.isEmpty())
                f.clear();
            else
                f.setText(texto);
        };
        copiar(edDedDep, QStringLiteral("DED_DEP"));
        copiar(edDedApon, QStringLiteral("DEP_APON"));
        salvarLinha({});
    });
}

bool TFrmIRRF::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress && watched == control(QStringLiteral("DEDUCAO"), 1)) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Tab) {
            BTNSalvar->setFocus(Qt::TabFocusReason);
            return true;
        }
    }
    return TfrmTabelaVigencia::eventFilter(watched, event);
}

} // namespace registers::forms
