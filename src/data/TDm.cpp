#include "data/TDm.h"

#include "data/AuditMove.h"
#include "data/AuditMoveWorker.h"
#include "data/OwnDatabase.h"
#include "data/DmChecks.h"
#include "data/ExceptionLog.h"
#include "data/PayRow.h"
#include "platform/dataset/DatasetError.h"
#include "platform/db/Services.h"

#include <ibase.h>

namespace {

using Def = TDm::DatasetDef;
using KF = TDm::KeyFill;
using T = TDm::Target;

// Shared datasets: name, table written, key fields, generator, how the key is
// filled, select statement (null: every column of the table), read only, connection.
const std::vector<Def> kDatasets = {
    {"TblUsuario", "USUARIONEW", "NOME_USUARIO", nullptr, KF::Caller, nullptr, false, T::Main},
    {"TblUsuarioTab", "USUARIO_TABELA", "NOME_USUARIO,NOME_TABELA", nullptr, KF::Caller, nullptr, false, T::Main},
    {"TblDepartamento", "DEPARTAMENTO", "CODIGO", "GEN_DEPARTAMENTO_ID", KF::Generator, "select * from DEPARTAMENTO order by CODIGO", false, T::Main},
    {"TblDependentes", "DEPENDENTES", "CODIGO", "GEN_DEPENDENTES_ID", KF::Generator, nullptr, false, T::Main},
    {"TblFonte", "FONTE", "CODIGO", "GEN_FONTE_ID", KF::Generator, nullptr, false, T::Main},
    {"TblOrgao", "ORGAO", "CODIGO", "GEN_ORGAO_ID", KF::Generator, nullptr, false, T::Main},
    {"TblSetor", "SETOR", "CODIGO", "GEN_SETOR_ID", KF::Generator, nullptr, false, T::Main},
    {"TblSalario", "CAD_SALARIO", "CODIGO", "GEN_SALARIO", KF::Generator, nullptr, false, T::Main},
    {"tblLotacao", "LOTACAO", "CODIGO", "GEN_LOTACAO_ID", KF::Generator, nullptr, false, T::Main},
    {"TblFuncionario", "FUNCIONARIO", "MATRICULA", "GEN_FUNCIONARIO_ID", KF::Generator, nullptr, false, T::Main},
    {"tblManProv", "FOLHA", "CODIGO", "GEN_FOLHA", KF::Generator, nullptr, false, T::Main},
    {"tblEntidade", "ENTIDADE", "CODIGO", "GEN_ENTIDADE_ID", KF::Generator, nullptr, false, T::Main},
    {"TblDistrito", "DISTRITO", "CODIGO", "GEN_DISTRITO_ID", KF::Generator, nullptr, false, T::Main},
    {"tblDescPrev", "INSS_DESC_PREV", "CODIGO", nullptr, KF::Caller, nullptr, false, T::Main},
    {"TblFapCompetencia", "FAP_COMPETENCIA", "ANO,MES", nullptr, KF::Caller, "select * from FAP_COMPETENCIA order by ANO, MES", false, T::Main},
    {"TblSalFam", "INSS_SAL_FAMILIA", "CODIGO", nullptr, KF::Caller, nullptr, false, T::Main},
    {"TblIRRF", "PIRRF", "COD_TAB", "GEN_PIRRF_ID", KF::Generator, nullptr, false, T::Main},
    {"TblUnidOrc", "UNID_ORC", "CODIGO", "GEN_UNID_ORC_ID", KF::Generator, nullptr, false, T::Main},
    {"TblConcessao", "CONCESSAO_ITENS", "CODIGO", "GEN_CONCESSAO_ITENS_ID", KF::Generator, nullptr, false, T::Main},
    {"TblAfast", "AFASTAMENTO", "CODIGO", "GEN_AFASTAMENTO_ID", KF::Generator, nullptr, false, T::Main},
    {"TblTCM_CE_IR", "IR_TCM_CE", "CODIGO", nullptr, KF::Caller, nullptr, false, T::Main},
    {"TblFunc_TCM_CE", "FUNCIONARIO_TCMCE", "CODIGO", "GEN_FUNCIONARIO_TCMCE_ID", KF::Generator, nullptr, false, T::Main},
    {"TblVinculo", "VINCULOS", "CODIGO", "GEN_VINCULOS_ID", KF::Generator, nullptr, false, T::Main},
    {"TblFerias", "FERIAS", "CODIGO", "GEN_FERIAS_ID", KF::Generator, nullptr, false, T::Main},
    {"tblVincFunc", "VINCULOS_FUNCIONARIO", "CODIGO", "GEN_VINCULOS_FUNCIONARIO_ID", KF::Generator, nullptr, false, T::Main},
    {"TblContas", "CONTAS_ENTIDADE", "CODIGO", "GEN_CONTAS_ENTIDADE_ID", KF::Generator, nullptr, false, T::Main},
    {"TblBase_calculo", "BASE_DE_CALCULO", "CODIGO", "GEN_BASE_DE_CALCULO_ID", KF::Generator, nullptr, false, T::Main},
    {"TblEmprestimo", "EMPRESTIMO", "CODIGO", "GEN_EMPRESTIMO_ID", KF::Generator, nullptr, false, T::Main},
    {"TblFP_Ger", "FP_GERADA", "CODIGO", nullptr, KF::Caller, nullptr, false, T::Main},
    {"tblAdiant", "ADIANTAMENTO", "CODIGO", nullptr, KF::Caller, nullptr, false, T::Main},
    {"TblRecibo_Ferias", "RECIBO_FERIAS", "CODIGO", nullptr, KF::Caller, nullptr, false, T::Main},
    {"tblRescisao", "RESCISAO", "CODIGO", "GEN_RESCISAO_ID", KF::Generator, nullptr, false, T::Main},
    {"TblItensRescisao", "ITENS_RESCISAO", "CODIGO", nullptr, KF::Caller, nullptr, false, T::Main},
    {"tblErros_Sim", "ERROS_SIM", "COD_ERRO,TABELA", nullptr, KF::Caller, nullptr, false, T::Main},
    {"TblItens_ESIm", "ERROS_SIM_ITENS", "CODIGO", nullptr, KF::Caller, nullptr, false, T::Main},
    {"TblItens_IRRF", "ITENS_IRRF", "CODIGO", "GEN_ITENS_IRRF_ID", KF::Generator, nullptr, false, T::Main},
    {"TblIRRF_Reducao", "IRRF_REDUCAO", "CODIGO", "GEN_IRRF_REDUCAO_ID", KF::Generator, nullptr, false, T::Main},
    {"tblAP", "AP", "ANO,C1,C2,C3,C4,C5,C6,C7,C8,C9", nullptr, KF::Caller, nullptr, false, T::Main},
    {"TblCR", "CR", "ANO,C1,C2,C3,C4,C5,C6,C7,C8,C9,C10", nullptr, KF::Caller, nullptr, false, T::Main},
    {"tblBaseCalc", "BASES", "ANO,MATRICULA,MES,TIPO_FOL", nullptr, KF::Caller, nullptr, false, T::Main},
    {"TblIR_OUT", "IR_OUT", "CODIGO", nullptr, KF::Caller, nullptr, false, T::Main},
    {"tblAP_OUT", "AP_OUT", "ANO,C1,C2,C3,C4,C5,C6,C7,C8,C9", nullptr, KF::Caller, nullptr, false, T::Main},
    {"tblCR_OUT", "CR_OUT", "ANO,C1,C2,C3,C4,C5,C6,C7,C8,C9,C10", nullptr, KF::Caller, nullptr, false, T::Main},
    {"tblDS", "DS", "ANO,C1,C2,C3,C4,C5,C6,C7,C8,C9", nullptr, KF::Caller, nullptr, false, T::Main},
    {"FBTSQL", "IT_ALTERA", "COD_ALTERA", nullptr, KF::Caller, nullptr, true, T::Main},
    {"FBQAtualizaDDL", "ATUALIZA_DDL", "NOME_ARQUIVO,ATUALIZADO", nullptr, KF::Caller, nullptr, false, T::Main},
    {"FBQSQL", "IT_ALTERA", "COD_ALTERA", nullptr, KF::Caller, nullptr, false, T::Main},
    {"tblNivSal", "NIVEL_SALARIO", "CODIGO", "GEN_NIVEL_SALARIO_ID", KF::Generator, nullptr, false, T::Main},
    {"TblRE", "RE", "ANO,C1,C2,C3,C4,C5,C6,C7,C8,C9,C10,C11", nullptr, KF::Caller, nullptr, false, T::Main},
    {"tblSIND", "SINDICATO", "CODIGO", "GEN_SIND", KF::Generator, nullptr, false, T::Main},
    {"IBQMensagensCC", "MENSAGENS_CC", "CODIGO", "GEN_MENSAGENS_CC_ID", KF::Generator, nullptr, false, T::Main},
    {"tblOrdCalc", "ORDEM_CALC", "CODIGO", nullptr, KF::Caller,
     "select OC.CODIGO,OC.CD_PROVENTO, P.NOME,OC.CD_ORDEM from ORDEM_CALC OC, PROVENTOS P WHERE P.CODIGO = OC.CD_PROVENTO", false, T::Main},
    {"tblProventos", "PROVENTOS", "CODIGO", "GEN_PROVENTOS_ID", KF::Generator, nullptr, false, T::Main},
    {"tblCBO", "CBO", "ID_CBO", nullptr, KF::Caller, nullptr, false, T::Main},
    {"tblHORARIOS_TRABAHO", "HORARIOS_TRABALHO", "CODIGO", "GEN_HORARIOS_TRABALHO_ID", KF::Generator, nullptr, false, T::Main},
    {"IBQCurso", "CURSO", "ID", "GEN_CURSO_ID", KF::Generator, nullptr, false, T::Main},
    {"IBQEspecializacao", "ESPECIALIZACAO", "ID", "GEN_ESPECIALIZACAO_ID", KF::Generator, nullptr, false, T::Main},
    {"tblEventosNivSal", "EVENTOS_NIV_SAL", "ID", "GEN_EVENTOS_NIV_SAL_ID", KF::Generator, nullptr, false, T::Main},
    {"IBQSubEntidade", "SUBENTIDADES", "CODIGO", "GEN_SUBENTIDADES_ID", KF::Generator, nullptr, false, T::Main},
    {"IBQLog", "LOG_OPERATIONS", "IDLOGOPER", nullptr, KF::Caller,
     "select LO.*,LD.* , OPERATION AS DESC_LOG FROM LOG_OPERATIONS LO, LOG_DATA LD WHERE LD.IDLOGOPER = LO.IDLOGOPER", false, T::Audit},
    {"IBQTEMPOSERVICO", "TEMPO_SERVICO", "CODIGO", "GEN_TEMPO_SERVICO_ID", KF::Generator, nullptr, false, T::Main},
    {"tblCarreira", "CARREIRA", "CODIGO", "GEN_CARREIRA_ID", KF::Generator, "select * from CARREIRA order by codigo", false, T::Main},
    {"tblClasses", "CLASSES", "CODIGO", "GEN_CLASSES_ID", KF::Generator, nullptr, false, T::Main},
    {"IBQMensagensCC", "MENSAGENS_CC", "CODIGO", "GEN_MENSAGENS_CC_ID", KF::Generator, nullptr, false, T::Main},
    {"IBQOrgCom", "ORGAO_COMISSIONADOS", "CODIGO", "GEN_ORGAO_COMISSIONADOS_ID", KF::Generator, nullptr, false, T::Main},
    {"IBQTipoFolha", "TIPOS_FOLHA", "CODIGO", "GEN_TIPOS_FOLHA_ID", KF::Generator, nullptr, false, T::Main},
    {"IBQAutonomos", "AUTONOMOS", "CODIGO", "GEN_AUTONOMOS_ID", KF::Generator, nullptr, false, T::Main},
    {"IBQAutMov", "AUTONOMOS_LANCAMENTOS", "CODIGO", "GEN_AUTONOMOS_LANCAMENTOS_ID", KF::Generator, nullptr, false, T::Main},
    {"IBQRELATORIOS", "RELATORIOS", "ID", "GEN_RELATORIOS_ID", KF::Generator, nullptr, false, T::Main},
    {"IBQVincTCMCE", "VINCULOS_TCMCE", "CODIGO", "GEN_VINCULOS_TCMCE_ID", KF::Generator, nullptr, false, T::Main},
    {"ASS", "PIRRF", "COD_TAB", nullptr, KF::Caller, nullptr, false, T::Main},
    {"IBQCargoTCMCE", "CARGOS_TCMCE", "CODIGO", "GEN_CARGOS_TCMCE_ID", KF::Generator, nullptr, false, T::Main},
    {"IBQVincFuncOcor", "VINC_FUNC_OCORRENCIAS", "ID", "GEN_VINC_FUNC_OCORRENCIAS_ID", KF::Generator, nullptr, false, T::Main},
    {"IBQTetosAnuais", "TETOS_ANUAIS", "CODIGO", "GEN_TETOS_ANUAIS_ID", KF::Generator, nullptr, false, T::Main},
    {"tblCargos", "CARGOS", "CODIGO", "GEN_CARGOS_ID", KF::Generator, "select * from CARGOS order by codigo;", false, T::Main},
    {"tblCargosN", "CARGOS", "CODIGO", nullptr, KF::Caller, nullptr, true, T::Main},
    {"IBQTotalizador", "TOTALIZADOR", "CODIGO", "GEN_TOTALIZADOR_ID", KF::Generator, nullptr, false, T::Main},
    {"IBQTotalizadorEventos", "TOTALIZADOR_EVENTOS", "CODIGO", "GEN_TOTALIZADOR_EVENTOS_ID", KF::Generator, nullptr, false, T::Main},
    {"IBQPROVUSUARIO", "EVENTOS_USUARIOS", "ID", "GEN_EVENTOS_USUARIOS_ID", KF::GeneratorOnRequest, nullptr, false, T::Main},
    {"IBQUsuario", "USUARIONEW", "NOME_USUARIO", nullptr, KF::Caller, "select NOME_USUARIO, SENHA_USUARIO from USUARIONEW", false, T::Main},
    {"IBQaux", "EVENTOS_USUARIOS", "ID", nullptr, KF::Caller, nullptr, true, T::Main},
    {"IBQDiarias", "DIARIAS", "CODIGO", "GEN_DIARIAS_ID", KF::Generator,
     "select Func.nome , D.* from DIARIAS D, VINCULOS_FUNCIONARIO VF, FUNCIONARIO FUNC WHERE FUNC.MATRICULA = VF.CD_FUNCIONA AND VF.MATRICULA = D.MATRICULA", false, T::Main},
    {"IBQLayoutEve", "LAYOUT_IMPORT_EVE", "CODIGO", "GEN_LAYOUT_IMPORT_EVE_ID", KF::Generator, nullptr, false, T::Main},
    {"IBQuery2", "USUARIONEW", "NOME_USUARIO", nullptr, KF::Caller, "select NOME_USUARIO, SENHA_USUARIO from USUARIONEW", false, T::Main},
    {"IBQEVENTOS_SIAI_RN", "EVENTOS_SIAI_RN", "CODIGO", "GEN_EVENTOS_SIAI_RN_ID", KF::Generator, nullptr, false, T::Main},
    {"IBQConsigReg", "CONSIG_REG", "CODIGO", "GEN_CONSIG_REG_ID", KF::Generator, nullptr, false, T::Main},
    {"IBQUNDGEST", "UNIDADES_GESTORAS", "CODIGO", "GEN_UNIDADES_GESTORAS_ID", KF::Generator, nullptr, false, T::Main},
    {"IBQCABAPR", "CAB_APR", "CODIGO", "GEN_CAB_APR_ID", KF::Generator, nullptr, false, T::Main},
    {"IBQAPR", "APR", "CODIGO", "GEN_APR_ID", KF::Generator, nullptr, false, T::Main},
    {"IBQNivelFuncional", "NIVEL_FUNCIONAL", "CODIGO", "GEN_NIVEL_FUNCIONAL_ID", KF::Generator, nullptr, false, T::Main},
    {"IBQBeneficioRPPS", "BENEFICIO_RPPS", "CODIGO", "GEN_BENEFICIO_RPPS_ID", KF::Generator, nullptr, false, T::Main},
    {"IBQFolhaAnexo27", "FOLHA", "CODIGO", "GEN_FOLHA_ID", KF::Generator, "select * from folha", false, T::Anexo27},
    {"IBQTipoAfast", "TIPO_AFAST", "CODIGO", "GEN_TIPO_AFAST_ID", KF::Generator, nullptr, false, T::Main},
    {"IBQHistorico_Registros", "HISTORICO_REGISTROS", "CODIGO", "GEN_HISTORICO_REGISTROS_ID", KF::Generator, nullptr, false, T::Main},
    {"IBQContagem", "CONTAGEM", "CODIGO", "GEN_CONTAGEM_ID", KF::Generator, nullptr, false, T::Main},
    {"IBQFERIADO", "FERIADOS", "CODIGO", "GEN_FERIADOS_ID", KF::Generator, nullptr, false, T::Main},
    {"IBQFuncionarios_Digital_Foto", "FUNCIONARIOS_DIGITAL_FOTO", "CODIGO", "GEN_FUNC_DIGITAL_FOTO_ID", KF::Generator, nullptr, false, T::Main},
    {"IBQTemplates", "FUNCIONARIOS_DIGITAL_FOTO", "CODIGO", nullptr, KF::Caller, nullptr, true, T::Main},
    {"IBQRETORNOCMARGEM", "RETORNO_MARGEM", "ID", "GEN_RETORNO_MARGEM_ID", KF::Generator, nullptr, false, T::Main},
    {"tblCOnfig", "PARAMS_SYSTEM", "CODIGO", nullptr, KF::Caller, nullptr, false, T::Main},
    {"IBQOrdenador_Despesa", "ORDENADOR_DESPESA", "COD", "GEN_ORDENADOR_DESPESA_ID", KF::Generator, nullptr, false, T::Main},
    {"IBQConcItensHist", "CONCESSAO_ITENS_HISTORICO", "CODIGO", "GEN_CONCESSAO_ITENS_HIST_ID", KF::Generator, nullptr, false, T::Main},
    {"IBQCATEGORIA_PROF_SIOPE", "TP_CATEGORIA_PROF_SIOPE", "CODIGO", nullptr, KF::Caller, nullptr, true, T::Main},
    {"IBQESCOLAS_SIOPE", "ESCOLAS_SIOPE", "ID", "GEN_ESCOLAS_SIOPE_ID", KF::Generator, nullptr, false, T::Main},
    {"IBQCargosTCEMA", "CARGOS_IN51_TCEMA", "CODIGO", "GEN_CARGOS_IN51_TCEMA_ID", KF::GeneratorOnRequest, nullptr, false, T::Main},
    {"IBQOrgaoIN51", "ORGAO_IN51_TCEMA", "CODIGO", "GEN_ORGAO_IN51_TCEMA_ID", KF::GeneratorOnRequest, nullptr, false, T::Main},
};

// Date fields whose typed text goes through the date entry.
const std::vector<std::pair<const char*, QStringList>> kDateEntryFields = {
    {"TblFunc_TCM_CE", {"DATA_EXPED_DESLIG", "DATA_PUBLI_DESLIG", "DATA_EXPED_RA", "DATA_PUBLI_EXPED_RA", "DATA_AMP_RA",
                        "DATA_AMPARO", "DATA_EXPED", "DATA_PUBLI_AMPARO", "DTA_EXP_CCOMISS"}},
    {"TblFuncionario", {"DATA_EMISS_CTPS", "DATA_EMISS_RG", "DATA_NASCCONJUGE", "DATA_CAD_PASEP"}},
    {"TblConcessao", {"DATA_EXPED_CONC", "DATA_PUBLI_CONC", "DATA_EXPED_SR", "DATA_PUBLI_SR"}},
    {"IBQConcItensHist", {"DATA_EXPED_CONC", "DATA_PUBLI_CONC", "DATA_EXPED_SR", "DATA_PUBLI_SR"}},
    {"tblVincFunc", {"DATA_DESLIG", "ANUENIO", "ANUENIOFIM"}},
};

QStringList splitKeys(const char* keys)
{
    return QString::fromLatin1(keys).split(',', Qt::SkipEmptyParts);
}

// First column of the first row of a statement on the dataset's transaction,
// or a null value.
db::Value firstValue(ds::Dataset& d, const QString& sql, const db::Value& param)
{
    db::Transaction* tx = d.transaction();
    if (!tx || !tx->isActive())
        return {};
    return db::scalar(*tx, sql, {{QStringLiteral("CODIGO"), param}});
}

} // namespace

TDm::TDm(MessageSink* messages, QObject* parent)
    : QObject(parent), m_messages(messages), m_auditWorker(std::make_unique<data::AuditMoveWorker>())
{
    // The connection list, the employee import's errors and the field-change list.
    cdsConexao.addField("NOME", "Nome", ds::FieldKind::Text, 30);
    cdsConexao.addField("CAMINHO", "Caminho", ds::FieldKind::Text, 500);
    cdsConexao.addField("ATUAL", "Atual", ds::FieldKind::Text, 1);
    cdsConexao.addField("HOST", "Host", ds::FieldKind::Text, 20);
    cdsErros.addField("MATRICULA", "MATRICULA", ds::FieldKind::Text, 7);
    cdsErros.addField("FUNCIONARIO", "FUNCIONARIO", ds::FieldKind::Text, 50);
    cdsErros.addField("MENSAGEM", "MENSAGEM", ds::FieldKind::Text, 300);
    cdsLog.addField("NOME_CAMPO", "NOME_CAMPO", ds::FieldKind::Text, 60);
    cdsLog.addField("VCAMPO_OLD", "VCAMPO_OLD", ds::FieldKind::Text, 500);
    cdsLog.createDataset();

    createDatasets();
    setupCalculatedFields();
    for (const auto& [name, fields] : kDateEntryFields)
        attachDateEntry(dataset(QString::fromLatin1(name)), fields);
}

TDm::~TDm() = default;

db::TransactionOptions TDm::mainTransactionOptions()
{
    db::TransactionOptions o;
    o.isolation = db::Isolation::ReadCommittedRecVersion;
    o.wait = false;
    return o;
}

db::TransactionOptions TDm::auditTransactionOptions()
{
    db::TransactionOptions o = mainTransactionOptions();
    o.wait = true;
    return o;
}

const std::vector<TDm::DatasetDef>& TDm::datasetDefs()
{
    return kDatasets;
}

void TDm::createDatasets()
{
    for (const Def& def : kDatasets) {
        const QString name = QString::fromLatin1(def.name);
        auto* d = new ds::Dataset(transactionOf(def.target), this);
        d->setObjectName(name);
        const QString table = QString::fromLatin1(def.table);
        d->setSql(def.sql ? QString::fromLatin1(def.sql) : QStringLiteral("select * from ") + table);
        if (def.readOnly) {
            d->setReadOnly(true);
        } else {
            d->setUpdateTable(table, splitKeys(def.keys));
            if (def.generator) {
                const QStringList keys = splitKeys(def.keys);
                d->setGenerator(keys.first(), QString::fromLatin1(def.generator),
                                def.keyFill == KeyFill::GeneratorOnRequest ? ds::GeneratorMode::OnRequest
                                                                           : ds::GeneratorMode::OnPost);
            }
        }
        m_datasets.insert(name, d);
        m_targets.insert(name, def.target);
    }
}

void TDm::setupCalculatedFields()
{
    using ds::FieldKind;
    // Pay rows: the fields and scales of the one definition of FOLHA, written
    // back over exactly those columns (CODIGO_MOD_SIOPE is left alone).
    {
        ds::Dataset& d = dataset("tblManProv");
        QStringList columns;
        for (const calculation::PayRowColumn& c : calculation::payRowColumns()) {
            ds::FieldDef def;
            def.name = QString::fromLatin1(c.name);
            switch (c.kind) {
            case calculation::PayRowColumn::Integer: def.kind = FieldKind::Integer; break;
            case calculation::PayRowColumn::Numeric: def.kind = FieldKind::Numeric; break;
            case calculation::PayRowColumn::Text: def.kind = FieldKind::Text; break;
            case calculation::PayRowColumn::Date: def.kind = FieldKind::Date; break;
            }
            def.size = c.size;
            def.scale = c.scale;
            // The key comes from the generator on post.
            def.required = c.required && def.name != QLatin1String("CODIGO");
            d.addField(def);
            columns << def.name;
        }
        d.setUpdateTable(QStringLiteral("FOLHA"), {QStringLiteral("CODIGO")}, columns);
    }
    // Sector: the organ and unit numbers joined, then the sector number.
    {
        ds::Dataset& d = dataset("TblSetor");
        d.addField({"NUM_UO", {}, FieldKind::Text, 4, 0, false, true, true});
        d.addField({"NUM_UO_SETOR", {}, FieldKind::Text, 7, 0, false, true, true});
        d.hooks.onCalcFields = [](ds::Dataset& s) {
            const ds::Field& unit = s.fieldByName("CD_UNID_ORC");
            if (unit.isNull())
                return;
            const QString num = firstValue(s,
                "select O.NUM_ORGAO||UO.NUM_UO AS NUM_UO FROM ORGAO O, UNID_ORC UO "
                "WHERE UO.CD_ORGAO = O.CODIGO AND UO.CODIGO = :CODIGO", unit.value()).toString();
            s.fieldByName("NUM_UO").setAsString(num);
            s.fieldByName("NUM_UO_SETOR").setAsString(num + s.fieldByName("NUM_SETOR").asString());
        };
    }
    // Budget unit: the organ's number, and it joined with the unit's.
    {
        ds::Dataset& d = dataset("TblUnidOrc");
        d.addField({"NUM_ORGAO", {}, FieldKind::Text, 2, 0, false, true, true});
        d.addField({"NUM_ORG_UO", {}, FieldKind::Text, 4, 0, false, true, true});
        d.hooks.onCalcFields = [](ds::Dataset& s) {
            const ds::Field& organ = s.fieldByName("CD_ORGAO");
            if (organ.isNull())
                return;
            const QString num = firstValue(s, "select NUM_ORGAO from ORGAO where CODIGO = :CODIGO", organ.value()).toString();
            s.fieldByName("NUM_ORGAO").setAsString(num);
            s.fieldByName("NUM_ORG_UO").setAsString(num + s.fieldByName("NUM_UO").asString());
        };
    }
    // Posting: the organ's number and name; the unit and sector columns stay empty.
    {
        ds::Dataset& d = dataset("tblLotacao");
        d.addField({"NUM_ORGAO", "Cód. Órgão", FieldKind::Text, 2, 0, false, true, true});
        d.addField({"DESC_ORGAO", "Desc. Órgão", FieldKind::Text, 60, 0, false, true, true});
        d.addField({"NUM_UO", "Cód. UO.", FieldKind::Text, 2, 0, false, true, true});
        d.addField({"DESC_UO", "Desc. UO.", FieldKind::Text, 60, 0, false, true, true});
        d.addField({"NUM_SETOR", "Cód. Setor", FieldKind::Text, 3, 0, false, true, true});
        d.addField({"DESC_SETOR", "Desc. Setor", FieldKind::Text, 60, 0, false, true, true});
        d.hooks.onCalcFields = [](ds::Dataset& s) {
            const ds::Field& organ = s.fieldByName("CD_ORGAO");
            if (organ.isNull() || !s.transaction() || !s.transaction()->isActive())
                return;
            db::Query q(*s.transaction(), "select O.NUM_ORGAO,O.NOME FROM ORGAO O WHERE O.CODIGO = :CODIGO");
            q.bind("CODIGO", organ.value());
            q.execute();
            if (q.next()) {
                s.fieldByName("NUM_ORGAO").setAsString(q.value("NUM_ORGAO").toString());
                s.fieldByName("DESC_ORGAO").setAsString(q.value("NOME").toString());
            }
            q.close();
        };
    }
    // Salary level: the class's name.
    {
        ds::Dataset& d = dataset("tblNivSal");
        d.addField({"NOME_CLASSE", {}, FieldKind::Text, 60, 0, false, true, true});
        d.hooks.onCalcFields = [](ds::Dataset& s) {
            const ds::Field& cls = s.fieldByName("CD_CLASSE");
            if (cls.isNull() || cls.asString().isEmpty())
                return;
            s.fieldByName("NOME_CLASSE").setAsString(
                firstValue(s, "select NOME from CLASSES where CODIGO = :CODIGO", cls.value()).toString());
        };
    }
    // Organs of commissioned posts: the post's name.
    {
        ds::Dataset& d = dataset("IBQOrgCom");
        d.addField({"NOME_CARGO", {}, FieldKind::Text, 100, 0, false, true, true});
        d.hooks.onCalcFields = [](ds::Dataset& s) {
            const ds::Field& post = s.fieldByName("CD_CARGO");
            if (post.isNull() || post.asString().isEmpty())
                return;
            s.fieldByName("NOME_CARGO").setAsString(
                firstValue(s, "select NOME from CARGOS where CODIGO = :CODIGO", post.value()).toString());
        };
    }
    // Expense authoriser: the person's name of the bond.
    {
        ds::Dataset& d = dataset("IBQOrdenador_Despesa");
        d.addField({"NOME", {}, FieldKind::Text, 100, 0, false, true, true});
        d.hooks.onCalcFields = [](ds::Dataset& s) {
            const ds::Field& reg = s.fieldByName("MATRICULA");
            if (reg.isNull())
                return;
            s.fieldByName("NOME").setAsString(firstValue(s,
                "select F.NOME from VINCULOS_FUNCIONARIO VF, FUNCIONARIO F "
                "where F.MATRICULA = VF.CD_FUNCIONA AND VF.MATRICULA = :CODIGO", reg.value()).toString());
        };
    }
    // Entries of autonomous workers: the social-security base of categories 13 and 15.
    {
        ds::Dataset& d = dataset("IBQAutMov");
        d.addField({"BASE_INSS", {}, FieldKind::Float, 0, 0, false, true, true});
        d.hooks.onCalcFields = [](ds::Dataset& s) {
            if (s.fieldByName("ANO_REF").asString().isEmpty() || s.fieldByName("MES_REF").asString().isEmpty())
                return;
            const ds::Field& pay = s.fieldByName("REMUNERACAO");
            if (pay.isNull())
                return;
            const std::int64_t category = s.fieldByName("CATEGORIA").asInt();
            // Computed as money; the floating-point field takes the exact amount.
            if (category == 13)
                s.fieldByName("BASE_INSS").setAsCurrency(pay.asCurrency());
            else if (category == 15)
                s.fieldByName("BASE_INSS").setAsCurrency(pay.asCurrency() * sys::Rate::ratio(20, 100));
        };
    }
}

void TDm::attachDateEntry(ds::Dataset& d, const QStringList& fields)
{
    // Fields are made from the statement's columns when the dataset opens, so
    // the date entry is bound after each open.
    auto previous = d.hooks.afterOpen;
    d.hooks.afterOpen = [this, fields, previous](ds::Dataset& s) {
        if (previous)
            previous(s);
        for (const QString& name : fields) {
            if (ds::Field* f = s.findField(name))
                f->onSetText = [this](ds::Field& field, const QString& text) { ValidarCamposData(field, text); };
        }
    };
}

void TDm::ValidarCamposData(ds::Field& field, const QString& text)
{
    if (const auto date = ds::parseDate(text)) {
        field.setAsDate(*date);
        return;
    }
    if (m_messages)
        m_messages->show(data::kAppTitle, QStringLiteral("Data inválida !"));
    field.clear();
}

bool TDm::validarcpf(const QString& text)
{
    return data::validarcpf(text);
}

db::Transaction& TDm::transactionOf(Target target)
{
    switch (target) {
    case Target::Audit: return IBTAuditoria;
    case Target::Anexo27: return IBTAnexo27;
    case Target::Main: break;
    }
    return VADIravid;
}

ds::Dataset& TDm::dataset(const QString& name) const
{
    auto it = m_datasets.constFind(name);
    if (it == m_datasets.constEnd())
        throw ds::DatasetError(QStringLiteral("Conjunto de dados desconhecido: %1").arg(name));
    return **it;
}

bool TDm::hasDataset(const QString& name) const
{
    return m_datasets.contains(name);
}

void TDm::closeDatasets(Target target)
{
    for (auto it = m_datasets.cbegin(); it != m_datasets.cend(); ++it)
        if (m_targets.value(it.key()) == target)
            it.value()->close();
}

// Attaches a main or audit database once it is known to be ours.
db::Attachment TDm::attachOwn(const db::ConnectParams& params, data::DatabaseRole role)
{
    // A look first, without the file's own database triggers and in a
    // read-only transaction: a database of another system, or one carrying
    // code this system did not create, is refused before any code of it or of
    // ours runs there (ForeignDatabase, ForeignCodeDatabase). The engine lets
    // only the administrator, the database's owner or its RDB$ADMIN turn the
    // triggers off; a look with them on would run a foreign file's code, so
    // there is none.
    db::ConnectParams look = params;
    look.noDbTriggers = true;
    const bool embedded = db::Services::split(params.database).server.isEmpty();
    if (embedded) {
        // The embedded engine trusts the local user's word for the name: the
        // look goes as its administrator, whatever operator the settings name.
        look.user = QStringLiteral("SYSDBA");
        look.password.clear();
        look.role.clear();
    }
    db::Attachment probe;
    try {
        probe = db::Attachment::attach(look);
    } catch (const db::Error& e) {
        // A server that will not let the configured user turn the triggers off.
        if (!embedded && e.hasIscCode(isc_adm_task_denied))
            throw data::UncheckedDatabase(params.database, role, params.user);
        throw;
    }
    data::requireOwnDatabase(probe, role, params.database);
    // Attached again while the look still holds the file open, so that the
    // engine does not open it twice.
    db::Attachment own = db::Attachment::attach(params);
    probe.detach();
    return own;
}

// Both connections first check that the file is a database of ours of that
// kind (data::requireOwnDatabase, read-only): another system's database is
// refused with data::ForeignDatabase before anything runs on it. A file
// refused or not opened leaves the current connection as it was.
void TDm::connectMain(const db::ConnectParams& params)
{
    // A file that cannot be opened or is not ours leaves the connection as it was.
    db::Attachment attached = attachOwn(params, data::DatabaseRole::Main);
    // What the previous connection committed is moved before it changes.
    m_auditWorker->flush();
    m_auditWorker->clearDatabases();
    m_mainParams.reset();
    closeDatasets(Target::Main);
    if (VADIravid.isActive())
        VADIravid.rollback();
    DOZAridad = std::move(attached);
    m_mainParams = params;
    m_stagesAudit.reset();
    VADIravid.start(DOZAridad, mainTransactionOptions());
    applySessionContext();
    if (IBDAuditoria.isConnected() && m_auditParams)
        m_auditWorker->setDatabases(*m_mainParams, *m_auditParams);
}

void TDm::applySessionContext()
{
    // Before the login there is nobody to name; the login records the operator.
    if (m_operator.isEmpty())
        return;
    db::Query q(VADIravid, "execute procedure SET_CONTEXT_USER(:USUARIO)");
    q.bind("USUARIO", m_operator);
    q.executeUpdate();
}

void TDm::connectAudit(const db::ConnectParams& params)
{
    db::Attachment attached = attachOwn(params, data::DatabaseRole::Audit);
    m_auditWorker->flush();
    m_auditWorker->clearDatabases();
    m_auditParams.reset();
    closeDatasets(Target::Audit);
    if (IBTAuditoria.isActive())
        IBTAuditoria.rollback();
    IBDAuditoria = std::move(attached);
    m_auditParams = params;
    IBTAuditoria.start(IBDAuditoria, auditTransactionOptions());
    if (!DOZAridad.isConnected() || !VADIravid.isActive() || !m_mainParams)
        return;
    try {
        if (!m_stagesAudit)
            m_stagesAudit = data::stagesAuditRecords(VADIravid);
        // Before anything is staged on this connection: the keys' pieces of an
        // older database, and staging ids past every one already moved.
        if (*m_stagesAudit)
            data::prepareAuditMove(DOZAridad, IBDAuditoria);
    } catch (...) {
        data::ExceptionLog::global().record(std::current_exception());
    }
    m_auditWorker->setDatabases(*m_mainParams, *m_auditParams);
    // Records committed before a crash or by a program that ended before
    // moving them arrive now, on the worker.
    requestAuditMove();
}

void TDm::connectBaseAnexar(const db::ConnectParams& params)
{
    if (IBTBaseAnexar.isActive())
        IBTBaseAnexar.rollback();
    // A database from elsewhere: its database triggers never run here, and
    // nothing is written to it, so no table trigger runs either; the tables it
    // reads are refused when they are views or have computed columns
    // (AnexarBaseDados), so none of its code runs and its code is not looked at.
    db::ConnectParams p = params;
    p.noDbTriggers = true;
    IBDBaseAnexar = db::Attachment::attach(p);
    db::TransactionOptions o = mainTransactionOptions();
    o.readOnly = true;
    IBTBaseAnexar.start(IBDBaseAnexar, o);
}

void TDm::connectAnexo27(const db::ConnectParams& params)
{
    closeDatasets(Target::Anexo27);
    if (IBTAnexo27.isActive())
        IBTAnexo27.rollback();
    db::ConnectParams p = params;
    p.noDbTriggers = true;   // a file the installation did not create
    db::Attachment att = db::Attachment::attach(p);
    // Written by the Anexo 27 imports, whose table triggers would run: refused
    // when it carries code this system did not create.
    data::requireOwnDatabase(att, data::DatabaseRole::Anexo27, params.database);
    IBDAnexo27 = std::move(att);
    IBTAnexo27.start(IBDAnexo27, mainTransactionOptions());
}

void TDm::disconnectAll()
{
    // Everything committed reaches the audit database before the connections go.
    m_auditWorker->flush();
    m_auditWorker->clearDatabases();
    m_mainParams.reset();
    m_auditParams.reset();
    m_operator.clear();
    for (ds::Dataset* d : std::as_const(m_datasets))
        d->close();
    // Nothing is committed: what was not committed retaining is discarded.
    for (db::Transaction* tx : {&VADIravid, &IBTAuditoria, &IBTBaseAnexar, &IBTAnexo27})
        if (tx->isActive())
            tx->rollback();
    for (db::Attachment* a : {&DOZAridad, &IBDAuditoria, &IBDBaseAnexar, &IBDAnexo27})
        if (a->isConnected())
            a->detach();
}

void TDm::commitRetaining()
{
    VADIravid.commitRetaining();
    requestAuditMove();
}

std::int64_t TDm::moveAuditRecords()
{
    if (!m_stagesAudit)
        m_stagesAudit = data::stagesAuditRecords(VADIravid);
    if (!*m_stagesAudit)
        return 0;
    const data::AuditMoveWorker::Pass pass = m_auditWorker->flush();
    if (pass.error && !pass.lockConflict)
        std::rethrow_exception(pass.error);
    return pass.moved;
}

void TDm::requestAuditMove()
{
    if (!DOZAridad.isConnected() || !IBDAuditoria.isConnected() || !VADIravid.isActive())
        return;
    try {
        if (!m_stagesAudit)
            m_stagesAudit = data::stagesAuditRecords(VADIravid);
        if (*m_stagesAudit)
            m_auditWorker->request();
    } catch (...) {
        data::ExceptionLog::global().record(std::current_exception());
    }
}

void TDm::rollbackRetaining()
{
    if (VADIravid.isActive())
        VADIravid.rollbackRetaining();
}

bool TDm::openConfig()
{
    ds::Dataset& d = tblCOnfig();
    d.close();
    d.open();
    return !d.isEmpty();
}

bool TDm::openEntity()
{
    ds::Dataset& d = tblEntidade();
    d.close();
    d.open();
    return d.locate(QStringLiteral("ENT_PADRAO"), db::Value(QStringLiteral("S")));
}

void TDm::setContextUser(const QString& user)
{
    m_operator = user;
    if (DOZAridad.isConnected() && VADIravid.isActive())
        applySessionContext();
}

QString TDm::contextUser()
{
    db::Query q(VADIravid, "execute procedure GET_CONTEXT_USER");
    q.execute();
    const bool row = q.next();
    QString user = row && !q.columns().empty() ? q.value(0).toString() : QString();
    q.close();
    return user;
}
