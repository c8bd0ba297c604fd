#include "pension/forms/TfrmBeneficioRPPS.h"

#include "employees/BeneficioRpps.h"
#include "platform/dataset/Dataset.h"

namespace pension::forms {

namespace {
namespace beneficio_impl {

using registers::ControlKind;
using registers::FieldDescription;

const QString kBeneficiario = QStringLiteral(" Dados do Beneficiário ");
const QString kPensao = QStringLiteral(" Dados da Pensão ");
const QString kAposentadoria = QStringLiteral(" Dados da Aposentadoria ");

FieldDescription campo(const QString& grupo, const char* nome, const QString& legenda, ControlKind k,
                       const QString& objeto = {})
{
    FieldDescription f{QString::fromLatin1(nome), legenda, k};
    f.group = grupo;
    f.objectName = objeto;
    return f;
}

FieldDescription lista(const QString& grupo, const char* nome, const QString& legenda, const QStringList& itens,
                       int caracteres)
{
    FieldDescription f = campo(grupo, nome, legenda, ControlKind::List);
    f.items = itens;
    f.storeChars = caracteres;
    return f;
}

FieldDescription matricula(const QString& grupo, const char* nome, const QString& legenda)
{
    FieldDescription f = campo(grupo, nome, legenda, ControlKind::Code);
    f.searchList = QStringLiteral("cdsFindVincFunc");
    f.searchKey = QStringLiteral("MATRICULA");
    f.nameSql = QStringLiteral("SELECT F.NOME FROM VINCULOS_FUNCIONARIO V JOIN FUNCIONARIO F ON F.MATRICULA = "
                               "V.CD_FUNCIONA WHERE V.MATRICULA = :CODIGO");
    f.maxLength = 7;
    return f;
}

} // namespace beneficio_impl
} // namespace

using namespace beneficio_impl;

registers::RegisterDescription descricaoBeneficioRPPS()
{
    registers::RegisterDescription d;
    d.formClass = QStringLiteral("TfrmBeneficioRPPS");
    d.caption = QStringLiteral("Benefícios RPPS");
    registers::SourceDescription s;
    s.dataset = QStringLiteral("IBQBeneficioRPPS");
    s.listSql = QStringLiteral("SELECT * FROM BENEFICIO_RPPS ORDER BY MATRICULA, CODIGO");
    s.keys = {QStringLiteral("CODIGO")};
    s.columns = {{QStringLiteral("MATRICULA"), QStringLiteral("Matrícula")},
                 {QStringLiteral("NOME_EXSERV"), QStringLiteral("NOME")},
                 {QStringLiteral("DTCONSBENEF"), QStringLiteral("Dta. Concessão")},
                 {QStringLiteral("DTCESSBENEF"), QStringLiteral("Dta. Cessação")}};
    s.gridGroup = QStringLiteral(" Visualização ");
    d.sources = {s};

    d.fields.push_back(matricula(kBeneficiario, "MATRICULA", QStringLiteral("Matrícula (F2 para Pesquisar)")));

    d.fields.push_back(lista(kPensao, "TPDEP", QStringLiteral("Tipo de Dependência"), employees::ItensRelacaoPensionista(), 2));
    d.fields.push_back(campo(kPensao, "DTCONSBENEF", QStringLiteral("Dta. Concessão"), ControlKind::Date));
    d.fields.push_back(campo(kPensao, "NUMACORDAO", QStringLiteral("Nr. Acordão"), ControlKind::UpperText));
    d.fields.push_back(lista(kPensao, "TPDOCDEP", QStringLiteral("Doc. de comprovação \r\n         de dependência"),
                             employees::ItensDocumentoDependente(), 1));
    d.fields.push_back(campo(kPensao, "DTREGAPON", QStringLiteral("Dta. Registro"), ControlKind::Date));
    d.fields.push_back(campo(kPensao, "DTCESSBENEF", QStringLiteral("Dta. Cessação"), ControlKind::Date));
    d.fields.push_back(campo(kPensao, "NUMPROCTCM", QStringLiteral("Nr. Processo"), ControlKind::UpperText));
    d.fields.push_back(matricula(kPensao, "MATRICULA_EXSERV", QStringLiteral("Matrícula Ex-Servidor (F2 - para Pesquisar)")));

    d.fields.push_back(lista(kAposentadoria, "TPBENEFICIARIO", QStringLiteral("Tipo de Beneficiário"),
                             employees::ItensTipoBeneficiario(), 1));
    d.fields.push_back(campo(kAposentadoria, "DTCONSBENEF", QStringLiteral("Dta. Concessão"), ControlKind::Date,
                             QStringLiteral("edDTCONSBENEF_APOS")));
    d.fields.push_back(campo(kAposentadoria, "NUMACORDAO", QStringLiteral("Nr. Acordão"), ControlKind::UpperText,
                             QStringLiteral("edNUMACORDAO_APOS")));
    d.fields.push_back(lista(kAposentadoria, "TPBENEFICIO", QStringLiteral("Tipo de Benefício"),
                             employees::ItensTipoBeneficio(), 1));
    d.fields.push_back(campo(kAposentadoria, "DTREGAPON", QStringLiteral("Dta. Registro"), ControlKind::Date,
                             QStringLiteral("edDTREGAPON_APOS")));
    d.fields.push_back(campo(kAposentadoria, "DTCESSBENEF", QStringLiteral("Dta. Cessação"), ControlKind::Date,
                             QStringLiteral("edDTCESSBENEF_APOS")));
    d.fields.push_back(campo(kAposentadoria, "NUMPROCTCM", QStringLiteral("Nr. Processo"), ControlKind::UpperText,
                             QStringLiteral("edNUMPROCTCM_APOS")));
    d.focusOnNew = d.focusOnEdit = QStringLiteral("MATRICULA");
    d.width = 820;
    d.height = 640;
    return d;
}

TfrmBeneficioRPPS::TfrmBeneficioRPPS(registers::forms::RegisterEnv env, QWidget* parent)
    : registers::forms::TfrmCadastro(descricaoBeneficioRPPS(), std::move(env), parent)
{
    setObjectName(QStringLiteral("frmBeneficioRPPS"));
}

void TfrmBeneficioRPPS::BTNSalvarClick()
{
    if (ds::Dataset* d = dataset(0); d && d->isEditing()) {
        ds::Field& ex = d->fieldByName(QStringLiteral("MATRICULA_EXSERV"));
        if (!ex.isNull())
            ex.setValue(db::Value(employees::MatriculaExServidor(ex.asString().trimmed())));
    }
    registers::forms::TfrmCadastro::BTNSalvarClick();
}

} // namespace pension::forms
