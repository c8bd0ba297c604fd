#include "ui/SearchWriteBack.h"

#include "data/TDm.h"
#include "platform/dataset/DatasetError.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>

#include <stdexcept>

namespace ui {

namespace {
namespace writeback_impl {

using K = WriteBackKind;
using O = WriteBackOp;
using F = WriteBackFormat;

// Filter fields: the code into the edit, then the name into the label.
#define ZZ_FILTER(form, key, edit, label, code, name)                      \
    {form, key, K::Filter, O::WidgetText, edit, nullptr, code},           \
    {form, key, K::Filter, O::WidgetText, label, nullptr, name}
// The register keys give CODIGO and NOME, the bond keys MVINC and NOME.
#define ZZ_REG(form, key, edit, label) ZZ_FILTER(form, key, edit, label, "CODIGO", "NOME")
#define ZZ_BOND(form, key, edit, label) ZZ_FILTER(form, key, edit, label, "MVINC", "NOME")
#define ZZ_CODE(form, key, edit, code) {form, key, K::CodeOnly, O::WidgetText, edit, nullptr, code}
#define ZZ_FIELD(form, key, dataset, field, column) {form, key, K::RecordField, O::Field, dataset, field, column}
#define ZZ_LABEL(form, key, widget, column) {form, key, K::RecordField, O::WidgetText, widget, nullptr, column}

const std::vector<SearchWriteBackEntry> kTable = {
    ZZ_BOND("ABERTURABB", "TBLVINCFUNC", "EMatric", "LNome"),
    ZZ_BOND("INSCPASEP", "TBLVINCFUNC", "EMatric", "LNome"),
    ZZ_REG("PASEPFOP", "tblOrgao", "ECodigo", "LNomeFiltro"),
    ZZ_REG("PASEPFOP", "tblLotacao", "ECodigo", "LNomeFiltro"),
    ZZ_REG("PASEPFOP", "tblSetor", "ECodigo", "LNomeFiltro"),
    ZZ_REG("PASEPFOP", "tblDepartamento", "ECodigo", "LNomeFiltro"),

    ZZ_REG("CCBB", "tblCargo", "EdtCargo", "LCargo"),
    ZZ_REG("CCBB", "tblDepartamento", "EDepto", "LDepto"),
    ZZ_REG("CCBB", "tblFonte", "EFonte", "LFonte"),
    ZZ_REG("CCBB", "tblLotacao", "EdtLotacao", "LLotacao"),
    ZZ_REG("CCBB", "tblSetor", "ESetor", "LSetor"),

    // The registration lands in whichever of the two edits had the focus.
    {"CONFIG", "TBLVINCFUNC", K::CodeOnly, O::WidgetTextIfFocused, "EmatrPai", nullptr, "MVINC"},
    {"CONFIG", "TBLVINCFUNC", K::CodeOnly, O::WidgetTextIfFocused, "EMatrFilha", nullptr, "MVINC"},

    ZZ_FIELD("CONTAS", "TBLSUBENTIDADES", "TblContas", "CD_ENT", "CODIGO"),

    ZZ_REG("CONTRACHEQEXPORT", "tblCargos", "ECargo", "LCargo"),
    ZZ_REG("CONTRACHEQEXPORT", "tblDepartamento", "EDepto", "LDepto"),
    ZZ_REG("CONTRACHEQEXPORT", "tblFonte", "EFonte", "LFonte"),
    ZZ_REG("CONTRACHEQEXPORT", "tblLotacao", "ELota", "LLotacao"),
    ZZ_REG("CONTRACHEQEXPORT", "tblOrgao", "EOrg", "Lorgao"),
    ZZ_REG("CONTRACHEQEXPORT", "tblSetor", "ESetor", "LSetor"),
    ZZ_BOND("CONTRACHEQEXPORT", "tblFiltroFolha", "EFunc", "Lfunc"),

    ZZ_REG("DESLIGCOLETIVO", "tblOrgao", "EOrg", "Lorgao"),
    ZZ_REG("DESLIGCOLETIVO", "tblSetor", "ESetor", "LSetor"),

    ZZ_FIELD("ENTIDADE", "tblMunicipio", "tblEntidade", "COD_IBGE", "COD_IBGE"),
    ZZ_LABEL("ENTIDADE", "tblMunicipio", "LMunicipio", "NOME_MUNICIPIO"),
    ZZ_LABEL("ENTIDADE", "tblMunicipio", "LUF", "COD_UF"),

    ZZ_FIELD("FCargos", "tblCBOr", "tblCargos", "CBO", "ID_CBO"),
    ZZ_FIELD("FCargos", "tblCBOcaged", "tblCargos", "CBOCAGED", "ID_CBO"),

    ZZ_FIELD("FERIAS", "TBLVINCFUNC", "TblFerias", "CD_FUNCIONA", "CD_FUNCIONA"),
    ZZ_FIELD("FERIAS", "TBLVINCFUNC", "TblFerias", "MATRICULA", "MVINC"),
    ZZ_LABEL("FERIAS", "TBLVINCFUNC", "LFunciona", "NOME"),
    {"FERIAS", "TBLVINCFUNC", K::RecordField, O::Call, "info_ferias", nullptr, "MVINC"},
    {"FERIAS", "TBLVINCFUNC", K::RecordField, O::Call, "exibedados", nullptr, "MVINC"},

    ZZ_BOND("FILTROAVANC", "TBLVINCFUNC", "EMatric", "LFunc"),
    ZZ_REG("FILTROAVANC", "tblOrgao", "EOrg", "LOrg"),
    ZZ_REG("FILTROAVANC", "tblSetor", "ESet", "LSet"),
    ZZ_REG("FILTROAVANC", "tblFonte", "EFonte", "LFonte"),
    ZZ_REG("FILTROAVANC", "tblLotacao", "ELot", "LLot"),
    ZZ_REG("FILTROAVANC", "tblDepartamento", "EDepto", "LDepto"),
    ZZ_REG("FILTROAVANC", "tblCargos", "ECar", "LCar"),

    ZZ_REG("FILTROFOLHA", "tblOrgao", "EOrg", "Lorgao"),
    ZZ_REG("FILTROFOLHA", "tblSetor", "ESetor", "LSetor"),
    ZZ_REG("FILTROFOLHA", "tblDepartamento", "EDepto", "LDepto"),
    ZZ_REG("FILTROFOLHA", "tblLotacao", "ELota", "LLotacao"),
    ZZ_REG("FILTROFOLHA", "tblFonte", "EFonte", "LFonte"),
    ZZ_REG("FILTROFOLHA", "tblCargo", "ECargo", "LCargo"),
    ZZ_REG("FILTROFOLHA", "tblProventos", "Eeve", "leve"),

    ZZ_REG("FILTROMOVFUNC", "tblOrgao", "EOrg", "Lorgao"),
    ZZ_REG("FILTROMOVFUNC", "tblSetor", "ESetor", "LSetor"),

    ZZ_BOND("FILTROPONTO", "TBLVINCFUNC", "EMatricula", "LMatricula"),
    ZZ_REG("FILTROPONTO", "tblCargos", "ECargo", "LCargo"),
    ZZ_REG("FILTROPONTO", "tblLotacao", "ELotacao", "LLotacao"),
    ZZ_REG("FILTROPONTO", "tblDepartamento", "EDepto", "LDepto"),
    ZZ_REG("FILTROPONTO", "tblOrgao", "EOrg", "Lorgao"),
    ZZ_REG("FILTROPONTO", "tblSetor", "ESetor", "LSetor"),
    ZZ_REG("FILTROPONTO", "tblFonte", "Efonte", "LFonte"),

    ZZ_REG("FILTRORPTGRAFICO", "tblCargos", "EdtCargo", "LCargo"),
    ZZ_REG("FILTRORPTGRAFICO", "tblLotacao", "EdtLotacao", "LLotacao"),
    ZZ_REG("FILTRORPTGRAFICO", "tblDepartamento", "EDepto", "LDepto"),
    ZZ_BOND("FILTRORPTGRAFICO", "TBLVINCFUNC", "EFunc", "Lfunc"),
    ZZ_REG("FILTRORPTGRAFICO", "tblOrgao", "EOrg", "Lorgao"),
    ZZ_REG("FILTRORPTGRAFICO", "tblSetor", "ESetor", "LSetor"),
    ZZ_REG("FILTRORPTGRAFICO", "tblProventos", "Eeve", "Leve"),
    ZZ_REG("FILTRORPTGRAFICO", "tblFonte", "Efonte", "LFonte"),

    ZZ_FIELD("FLotacao", "TBLSUBENTIDADES", "tblLotacao", "CD_SUBENT", "CODIGO"),
    ZZ_FIELD("FOrgao", "TBLSUBENTIDADES", "TblOrgao", "CD_SUBENT", "CODIGO"),
    ZZ_FIELD("FSetor", "TBLSUBENTIDADES", "TblSetor", "CD_SUBENT", "CODIGO"),

    ZZ_FIELD("Ffunciona", "TBLCARGO_TCM_CE", "TblFunc_TCM_CE", "TIPO_DE_CARGO", "CODIGO"),
    ZZ_LABEL("Ffunciona", "TBLCARGO_TCM_CE", "LTCargo", "DESCRICAO"),
    ZZ_FIELD("Ffunciona", "TBLCATEGORIA", "tblVincFunc", "CD_CATEGORIATRAB", "CODIGO"),
    ZZ_LABEL("Ffunciona", "TBLCATEGORIA", "ECateg", "DESCRICAO"),
    ZZ_FIELD("Ffunciona", "TBLNIVSAL", "tblVincFunc", "CD_NIVSAL", "CODIGO"),
    {"Ffunciona", "TBLNIVSAL", K::RecordField, O::WidgetText, "ENIVSAL", nullptr, "SALARIO", F::Money},

    ZZ_CODE("FRMDIRF", "TBLSUBENTIDADES", "ECodEnt", "CODIGO"),
    ZZ_CODE("FRMDIRF", "tblProventos", "EDescPensao", "CODIGO"),

    ZZ_BOND("FRMEXPORTAFUNC", "TBLVINCFUNC", "EFunc", "Lfunc"),
    ZZ_REG("FRMEXPORTAFUNC", "tblLotacao", "EdtLotacao", "LLotacao"),
    ZZ_REG("FRMEXPORTAFUNC", "tblDepartamento", "EDepto", "LDepto"),
    ZZ_REG("FRMEXPORTAFUNC", "tblOrgao", "EOrg", "Lorgao"),
    ZZ_REG("FRMEXPORTAFUNC", "tblSetor", "ESetor", "LSetor"),
    ZZ_REG("FRMEXPORTAFUNC", "tblFonte", "EFonte", "LFonte"),

    ZZ_CODE("FRMFILTROCOMPRENDEXP", "tblProventos", "EDescPensao", "CODIGO"),

    ZZ_REG("FRMGFOLHA", "tblOrgao", "EOrgao", "LOrgao"),
    ZZ_REG("FRMGFOLHA", "tblLotacao", "ELot", "LLot"),
    ZZ_REG("FILTRORPTFOLHA", "tblLotacao", "Ecodigo", "LDescricao"),

    ZZ_CODE("FRMIMPORTARFUNC", "tblOrgao", "ECdOrg", "CODIGO"),
    ZZ_CODE("FRMIMPORTARFUNC", "tblCargos", "ECdCargo", "CODIGO"),
    ZZ_CODE("FRMIMPORTARFUNC", "tblDepartamento", "ECDDepto", "CODIGO"),
    ZZ_CODE("FRMIMPORTARFUNC", "tblLotacao", "ECdLota", "CODIGO"),
    ZZ_CODE("FRMIMPORTARFUNC", "TBLUNIDORC", "ECdUO", "CODIGO"),
    ZZ_CODE("FRMIMPORTARFUNC", "tblSetor", "ECdSetor", "CODIGO"),
    ZZ_CODE("FRMIMPORTARFUNC", "tblFonte", "ECdFonte", "CODIGO"),

    ZZ_FIELD("FRMNIVSAL", "tblProventos", "tblEventosNivSal", "CD_PROVENTO", "CODIGO"),

    ZZ_CODE("FRMRAIS", "TBLSUBENTIDADES", "ESubEntidade", "CODIGO"),

    ZZ_CODE("FRMRECALCULO", "tblCargos", "EdtCargo", "CODIGO"),
    ZZ_CODE("FRMRECALCULO", "tblLotacao", "EdtLotacao", "CODIGO"),
    ZZ_CODE("FRMRECALCULO", "tblDepartamento", "EDepto", "CODIGO"),
    ZZ_CODE("FRMRECALCULO", "TBLVINCFUNC", "EFunc", "MVINC"),
    ZZ_CODE("FRMRECALCULO", "tblOrgao", "EOrg", "CODIGO"),
    ZZ_CODE("FRMRECALCULO", "tblSetor", "ESetor", "CODIGO"),
    ZZ_CODE("FRMRECALCULO", "tblFonte", "EFonte", "CODIGO"),
    ZZ_CODE("FRMRECALCULO", "tblProventos", "Eeve", "CODIGO"),

    ZZ_FIELD("FRMSIND", "tblProventos", "tblSIND", "CD_PROVENTO", "CODIGO"),
    ZZ_LABEL("FRMSIND", "tblProventos", "LEvento", "NOME"),
    {"FRMSIND", "TBLSIND", K::RecordLocation, O::Reselect, "tblSIND",
     "SELECT * FROM SINDICATO WHERE CODIGO = :CODIGO", "CODIGO"},
    {"FRMSIND", "TBLSIND", K::RecordLocation, O::Call, "Exibedados", nullptr, "CODIGO"},

    {"FRMTEMPOSERVICO", "TBLTEMPSERVICO", K::RecordLocation, O::Reselect, "IBQTEMPOSERVICO",
     "SELECT * FROM TEMPO_SERVICO WHERE CD_FUNCIONA = :CD_FUNCIONA", "CD_FUNCIONA"},

    ZZ_BOND("INSCPASEP", "TBLVINCFUNC", "EMatric", "LNome"),

    ZZ_FIELD("IR_TCM_CE", "tblProventos", "TblTCM_CE_IR", "CD_PROVENTO", "CODIGO"),
    ZZ_LABEL("IR_TCM_CE", "tblProventos", "LProvento", "NOME"),
    {"IR_TCM_CE", "TBLTCM_CE_IR", K::RecordLocation, O::Reselect, "TblTCM_CE_IR",
     "SELECT * FROM IR_TCM_CE WHERE CD_PROVENTO = :CD_PROVENTO", "CD_PROVENTO"},
    {"IR_TCM_CE", "TBLTCM_CE_IR", K::RecordLocation, O::Call, "exibedados", nullptr, "CD_PROVENTO"},

    // One destination pair whatever the kind of movement.
    {"MOVFUNC", "TBLHORARIOS_TRABALHO", K::Filter, O::WidgetText, "EDestino", nullptr, "CODIGO"},
    {"MOVFUNC", "TBLNIVSAL", K::Filter, O::WidgetText, "EDestino", nullptr, "CODIGO"},
    {"MOVFUNC", "TBLNIVSAL", K::Filter, O::WidgetText, "LDestino", nullptr, "SALARIO", F::Money},
    ZZ_REG("MOVFUNC", "TBLUNIDORC", "EDestino", "LDestino"),
    ZZ_REG("MOVFUNC", "tblCargos", "EDestino", "LDestino"),
    ZZ_REG("MOVFUNC", "tblDepartamento", "EDestino", "LDestino"),
    ZZ_REG("MOVFUNC", "tblFonte", "EDestino", "LDestino"),
    ZZ_REG("MOVFUNC", "tblLotacao", "EDestino", "LDestino"),
    ZZ_REG("MOVFUNC", "tblOrgao", "EDestino", "LDestino"),
    ZZ_REG("MOVFUNC", "tblSetor", "EDestino", "LDestino"),

    ZZ_BOND("PAGCAIXACBAN150", "TBLVINCFUNC", "EFunc", "Lfunc"),
    ZZ_REG("PAGCAIXACBAN150", "tblOrgao", "EOrg", "Lorgao"),
    ZZ_REG("PAGCAIXACBAN150", "tblSetor", "ESetor", "Lfuncao"),
    ZZ_REG("PAGCAIXACBAN150", "tblDepartamento", "EDepto", "LDistrito"),
    ZZ_REG("PAGCAIXACBAN150", "tblLotacao", "EdtLotacao", "LLotacao"),
    ZZ_REG("PAGCAIXACBAN150", "tblFonte", "EFonte", "LFonte"),
    ZZ_REG("PAGCAIXACBAN150", "tblCargos", "EdtCargo", "LCargo"),

    ZZ_REG("RETORNO", "*", "Eeve", "LEve"),
};

#undef ZZ_FILTER
#undef ZZ_REG
#undef ZZ_BOND
#undef ZZ_CODE
#undef ZZ_FIELD
#undef ZZ_LABEL

} // namespace writeback_impl
} // namespace

const std::vector<SearchWriteBackEntry>& searchWriteBackTable()
{
    return writeback_impl::kTable;
}

std::vector<const SearchWriteBackEntry*> searchWriteBackEntries(const QString& nomeform, const QString& tabSearch)
{
    std::vector<const SearchWriteBackEntry*> out;
    for (const SearchWriteBackEntry& e : writeback_impl::kTable) {
        if (nomeform != QLatin1String(e.nomeform))
            continue;
        if (qstrcmp(e.tabSearch, "*") == 0 || tabSearch == QLatin1String(e.tabSearch))
            out.push_back(&e);
    }
    return out;
}

QString formatMoneyMask(const db::Value& value)
{
    if (value.isNull())
        return QString();
    const std::int64_t cents = value.toCurrency().toCents();
    const std::int64_t whole = (cents < 0 ? -cents : cents) / 100;
    const int frac = int((cents < 0 ? -cents : cents) % 100);
    QString digits = QString::number(whole);
    for (int i = digits.size() - 3; i > 0; i -= 3)
        digits.insert(i, QLatin1Char('.'));
    return (cents < 0 ? QStringLiteral("-") : QString()) + digits + QLatin1Char(',')
           + QString::number(frac).rightJustified(2, QLatin1Char('0'));
}

bool applySearchWriteBack(const QString& nomeform, const QString& tabSearch, const ds::Dataset& chosen,
                          SearchWriteBackTarget& target)
{
    const auto entries = searchWriteBackEntries(nomeform, tabSearch);
    if (entries.empty())
        return false;
    if (!chosen.isActive())
        throw ds::DatasetError(QStringLiteral("Faça a pesquisa e selecione um registro antes de confirmar."));
    const auto valueOf = [&](const char* column) -> db::Value {
        const ds::Field& f = chosen.fieldByName(QString::fromLatin1(column));
        return chosen.isEmpty() ? db::Value() : f.value();
    };
    for (const SearchWriteBackEntry* e : entries) {
        const db::Value v = valueOf(e->column);
        const QString targetName = QString::fromLatin1(e->target);
        switch (e->op) {
        case WriteBackOp::WidgetText:
        case WriteBackOp::WidgetTextIfFocused: {
            if (e->op == WriteBackOp::WidgetTextIfFocused && !target.widgetHasFocus(targetName))
                break;
            const QString text = e->format == WriteBackFormat::Money ? formatMoneyMask(v) : v.toString().trimmed();
            target.setWidgetText(targetName, text);
            break;
        }
        case WriteBackOp::Field:
            target.setFieldValue(targetName, QString::fromLatin1(e->field), v);
            break;
        case WriteBackOp::Reselect:
            target.reselect(targetName, QString::fromLatin1(e->field), {{QString::fromLatin1(e->column), v}});
            break;
        case WriteBackOp::Call:
            target.callRoutine(targetName, v);
            break;
        }
    }
    return true;
}

// ---------------------------------------------------------------- widget target

WidgetWriteBackTarget::WidgetWriteBackTarget(QWidget* form, TDm* dm, FuncaoGeral::SqlEnv env)
    : m_form(form), m_dm(dm), m_env(std::move(env))
{
}

void WidgetWriteBackTarget::registerRoutine(const QString& name, std::function<void(const db::Value&)> routine)
{
    m_routines.insert(name, std::move(routine));
}

QWidget* WidgetWriteBackTarget::widget(const QString& objectName) const
{
    if (!m_form)
        return nullptr;
    if (m_form->objectName() == objectName)
        return m_form;
    return m_form->findChild<QWidget*>(objectName);
}

void WidgetWriteBackTarget::setFieldValue(const QString& dataset, const QString& field, const db::Value& value)
{
    if (!m_dm)
        throw std::logic_error("write-back without the main data module");
    ds::Dataset& d = m_dm->dataset(dataset);
    if (!d.isEditing())
        throw ds::DatasetError(QStringLiteral("O registro não está em inclusão ou alteração: "
                                              "clique em Novo ou Editar antes de pesquisar."));
    d.fieldByName(field).setValue(value);
}

void WidgetWriteBackTarget::setWidgetText(const QString& objectName, const QString& text)
{
    QWidget* w = widget(objectName);
    if (auto* edit = qobject_cast<QLineEdit*>(w))
        edit->setText(text);
    else if (auto* label = qobject_cast<QLabel*>(w))
        label->setText(text);
    else if (auto* button = qobject_cast<QAbstractButton*>(w))
        button->setText(text);
    else
        throw std::logic_error(QStringLiteral("Controle %1 não encontrado no formulário.").arg(objectName).toStdString());
}

bool WidgetWriteBackTarget::widgetHasFocus(const QString& objectName) const
{
    QWidget* w = widget(objectName);
    // The form's focus widget stays while the modal dialog is in front.
    return w && m_form && (m_form->focusWidget() == w || w->hasFocus());
}

void WidgetWriteBackTarget::reselect(const QString& dataset, const QString& sql, const FuncaoGeral::SqlParams& params)
{
    if (!m_dm)
        throw std::logic_error("write-back without the main data module");
    FuncaoGeral::SelectSQL(m_dm->dataset(dataset), sql, params, false, m_env);
}

void WidgetWriteBackTarget::callRoutine(const QString& routine, const db::Value& argument)
{
    auto it = m_routines.find(routine);
    if (it == m_routines.end())
        throw std::logic_error(QStringLiteral("Rotina %1 não registrada no formulário.").arg(routine).toStdString());
    (*it)(argument);
}

} // namespace ui
