#include "registers/ItensRemuneratorios.h"

namespace registers {

namespace {

FieldDescription lista(const QString& field, const QString& caption, const QStringList& items, const QString& group)
{
    FieldDescription f{field, caption, ControlKind::List};
    f.items = items;
    f.storeChars = 1;
    f.group = group;
    return f;
}

FieldDescription campo(const QString& field, const QString& caption, ControlKind kind, const QString& group = {})
{
    FieldDescription f{field, caption, kind};
    f.group = group;
    return f;
}

} // namespace

RegisterDescription descricaoItensRemuneratorios()
{
    RegisterDescription d;
    d.formClass = QStringLiteral("TFrmIR_TCM_CE");
    d.caption = QStringLiteral("Itens Remuneratórios");
    d.nomeform = QStringLiteral("IR_TCM_CE");
    d.codigoform = QStringLiteral("T2369007");

    SourceDescription s;
    s.dataset = QStringLiteral("TblTCM_CE_IR");
    s.keys = {QStringLiteral("CODIGO")};
    s.columns = {{QStringLiteral("CD_PROVENTO"), QStringLiteral("Item")},
                 {QStringLiteral("CD_TCM"), QStringLiteral("Código TCM")},
                 {QStringLiteral("CLASSIFICACAO"), QStringLiteral("Classificação")}};
    s.formCheck = true;
    s.rereadAfterInsert = false;   // the form shows the saved record by its own key
    s.openOnStart = false;         // the form opens the records of the event handed over
    d.sources = {s};

    FieldDescription item{QStringLiteral("CD_PROVENTO"), QStringLiteral("Item*"), ControlKind::Code};
    item.searchList = QStringLiteral("cdsFindProventos");
    item.nameSql = QStringLiteral("SELECT NOME FROM PROVENTOS WHERE CODIGO = :CODIGO");
    FieldDescription tcm{QStringLiteral("CD_TCM"), QStringLiteral("Código TCM"), ControlKind::Number};
    tcm.maxLength = 3;
    const QStringList amparo{QStringLiteral("J-DECISÃO JUDICIAL"), QStringLiteral("M-LEI MUNICIPAL"),
                             QStringLiteral("E-LEI ESTADUAL"), QStringLiteral("F-LEI FEDERAL")};
    const QStringList expediente{QStringLiteral("A - Ato"), QStringLiteral("D - Decreto"), QStringLiteral("P - Portaria"),
                                 QStringLiteral("C - Contrato")};
    const QString gAmparo = QStringLiteral(" Dados do Amparo Legal ");
    const QString gReg = QStringLiteral(" Dados da Regulamentação ");
    const QString gExt = QStringLiteral("Dados do Amparo de Extinção  ");
    const QString gNorma = QStringLiteral(" Dados da Norma Legal de Extinção ");
    d.fields = {
        item,
        tcm,
        lista(QStringLiteral("CLASSIFICACAO"), QStringLiteral("Classificação*"),
              {QStringLiteral("O- Orçamentário"), QStringLiteral("E- Extra-Orçamentário"),
               QStringLiteral("B- Não Classificado (desconto) ")},
              {}),
        lista(QStringLiteral("T_AMPARO"), QStringLiteral("Tipo*"),
              amparo + QStringList{QStringLiteral("G-CLT"), QStringLiteral("C-CONSTITUIÇÃO FEDERAL")}, gAmparo),
        campo(QStringLiteral("NUM_AMPARO"), QStringLiteral("Número*"), ControlKind::Text, gAmparo),
        campo(QStringLiteral("DATA_AMPARO"), QStringLiteral("Dta.*"), ControlKind::Date, gAmparo),
        campo(QStringLiteral("DATA_PUBLI_AMP"), QStringLiteral("Dta. Publicação*"), ControlKind::Date, gAmparo),
        lista(QStringLiteral("TIPO_DEC"), QStringLiteral("Tipo de Expediente"), expediente, gReg),
        campo(QStringLiteral("NUM_DECRETO"), QStringLiteral("Número*"), ControlKind::Text, gReg),
        campo(QStringLiteral("DATA_DECRETO"), QStringLiteral("Dta.*"), ControlKind::Date, gReg),
        campo(QStringLiteral("DTA_PUBLI_DECRETO"), QStringLiteral("Dta.Publicação*"), ControlKind::Date, gReg),
        lista(QStringLiteral("TIPO_AMP_ER"), QStringLiteral("Tipo:"), amparo, gExt),
        campo(QStringLiteral("NUM_AMP_ER"), QStringLiteral("Número:"), ControlKind::Text, gExt),
        campo(QStringLiteral("DATA_AMP_ER"), QStringLiteral("Dta.:"), ControlKind::Date, gExt),
        campo(QStringLiteral("DATA_PUBLI_AMP_ER"), QStringLiteral("Dta. Publicação:"), ControlKind::Date, gExt),
        lista(QStringLiteral("TIPO_NORMA_EXT"), QStringLiteral("Tipo de Expediente"), expediente, gNorma),
        campo(QStringLiteral("NUM_NORMA_ER"), QStringLiteral("Número:"), ControlKind::Text, gNorma),
        campo(QStringLiteral("DATA_NORMA_ER"), QStringLiteral("Dta.:"), ControlKind::Date, gNorma),
        campo(QStringLiteral("DATA_PUBLI_NORMA_ER"), QStringLiteral("Dta.Publicação:"), ControlKind::Date, gNorma),
    };
    d.focusOnNew = QStringLiteral("CD_PROVENTO");
    d.deleteQuestion = QStringLiteral("Deseja realmente excluir esse registro ?");
    d.deleteTitle = QStringLiteral("Zevor Ozoze - FUNCIONÁRIO");
    d.olderKeys = true;
    d.searchList = QStringLiteral("cdsFindItensRemu");
    d.width = 760;
    d.height = 620;
    return d;
}

std::optional<QString> validarItemRemuneratorio(db::Transaction& tx, const db::Value& evento,
                                                const QString& classificacao, const QString& cdTcm)
{
    if (!evento.isNull() && !evento.toString().trimmed().isEmpty()) {
        const db::Value tipo = db::scalar(tx, QStringLiteral("SELECT TIPO FROM PROVENTOS WHERE CODIGO = :CODIGO"),
                                          {{QStringLiteral("CODIGO"), evento}});
        if (tipo.toString().trimmed() == QLatin1String("-") && classificacao.trimmed() != QLatin1String("B"))
            return kMsgClassificacaoDespesa;
    }
    if (cdTcm.trimmed().size() <= 2)
        return kMsgCodigoTcm;
    return std::nullopt;
}

} // namespace registers
