#include "access/AuditTriggers.h"

#include "data/ExceptionLog.h"
#include "data/TDm.h"
#include "platform/db/ScriptRunner.h"

#include <exception>

namespace acesso {

namespace audit_triggers_impl {

// The trigger's text, assembled from fixed pieces that each begin with a blank
// so that it stays one line and, sent with the terminator "^", one statement.
QString statementFor(const AuditTriggerDef& def)
{
    const QString trigger = QString::fromLatin1(def.trigger).toLower();
    const QString table = QString::fromLatin1(def.table).toLower();
    const QString key = QString::fromLatin1(def.key);
    QString s;
    s += QStringLiteral(" CREATE OR ALTER trigger %1 for %2").arg(trigger, table);
    s += QStringLiteral(" active after insert or update or delete position 0");
    s += QStringLiteral(" AS");
    s += QStringLiteral(" declare variable op varchar(1);");
    s += QStringLiteral(" declare variable IDOper bigint;");
    s += QStringLiteral(" declare variable v_USER_TRANSACTION varchar(30);");
    s += QStringLiteral(" declare variable v_DB_User varchar(30);");
    s += QStringLiteral(" declare variable v_Current_transaction varchar(10);");
    s += QStringLiteral(" declare variable v_ClientAdress varchar(1000);");
    s += QStringLiteral(" declare variable v_NetWorkProtocol varchar(100);");
    s += QStringLiteral(" declare variable v_IsolationLevel varchar(100);");
    s += QStringLiteral(" declare variable NEW_VALUE varchar(2046) character set utf8;");
    s += QStringLiteral(" declare variable OLD_VALUE varchar(2046) character set utf8;");
    s += QStringLiteral(" begin");
    s += QStringLiteral(" if (inserting) then op = 'I';");
    s += QStringLiteral(" if (updating) then op = 'A';");
    s += QStringLiteral(" if (deleting) then op = 'D';");
    s += QStringLiteral(" v_USER_TRANSACTION = coalesce(rdb$get_context('USER_TRANSACTION', 'User_ID'),'');");
    s += QStringLiteral(" v_Current_transaction = coalesce(current_transaction,'');");
    s += QStringLiteral(" v_ClientAdress = coalesce(rdb$get_context('SYSTEM', 'CLIENT_ADDRESS'),'');");
    s += QStringLiteral(" v_DB_User = current_user;");
    s += QStringLiteral(" v_NetWorkProtocol = coalesce(rdb$get_context('SYSTEM', 'NETWORK_PROTOCOL'),'');");
    s += QStringLiteral(" v_IsolationLevel = coalesce(rdb$get_context('SYSTEM', 'ISOLATION_LEVEL'),'');");
    s += QStringLiteral(" EXECUTE PROCEDURE log_insert_oper('%1', :op, :op, :v_USER_TRANSACTION,"
                        " COALESCE(new.%2,old.%2), :v_USER_TRANSACTION, :v_DB_User, :v_Current_transaction,"
                        " :v_ClientAdress, :v_NetWorkProtocol, :v_IsolationLevel) returning_values :IDOper;")
             .arg(QString::fromLatin1(def.table), key);
    for (const QString& c : def.columns) {
        s += QStringLiteral(" if (new.%1 is distinct from old.%1) then").arg(c);
        s += QStringLiteral(" begin");
        s += QStringLiteral(" OLD_VALUE = coalesce(CAST(old.%1 AS VARCHAR(2056)  CHARACTER SET UTF8),'');").arg(c);
        s += QStringLiteral(" NEW_VALUE = coalesce(CAST(new.%1 AS VARCHAR(2056)  CHARACTER SET UTF8),'');").arg(c);
        s += QStringLiteral(" EXECUTE PROCEDURE LOG_INSERT_DATA(:IDOper, '%1',  NEW_VALUE,OLD_VALUE,NULL, NULL);").arg(c);
        s += QStringLiteral(" end");
    }
    s += QStringLiteral(" EXECUTE PROCEDURE LOG_REMOVE_EMPTY_OPER (:IDOper);");
    s += QStringLiteral(" end");
    return s;
}

} // namespace audit_triggers_impl

const std::array<AuditTriggerDef, 4>& auditTriggerDefs()
{
    static const std::array<AuditTriggerDef, 4> defs{
        AuditTriggerDef{"LOG_FUNCIONARIO", "FUNCIONARIO", "MATRICULA",
                        QStringList{
          "MATRICULA", "NOME", "DATAREG", "DATANASC", "ANOADIMISS", "CPF", "DEPENDENTE", "DAT_DESLIGA", "COD_DESLIGA",
          "RUA", "NRUA", "COMPLEMENTO", "BAIRRO", "CEP", "UF", "CIDADE", "TELEFONE1", "TELEFONE2", "COD_IBGE",
          "GRAU_INSTRUCAO", "RG", "ORG_EMISSOR", "ALTERA", "CTPS", "SERIE_CTPS", "PIS_PASEP", "T_ELEITOR",
          "ESTADO_CIVIL", "SEXO", "CD_NATURALIDADE", "NACIONALIDADE", "UF_CTPS", "DATA_EMISS_RG", "CAPCIVIL",
          "NOMECONJUGE", "CPFCONJUGE", "DATA_NASCCONJUGE", "DATA_CAD_PASEP", "ALVARA_16ANOS", "DATA_EMISS_CTPS", "PAI",
          "MAE", "POREM", "ZONA_ELEITORAL", "SECAO_ELEITORAL", "RG_UFORGEMIS", "CID_NASC_ESTRANGEIRO",
          "PAIS_ESTRANGEIRO", "SIT_IMOVEL", "ID_CURSO", "ID_ESPECIALIZACAO", "RACA_COR", "RELIGIAO_CULTO",
          "RELIGIAO_CULTO_OUTRO", "SIT_IMOVEL_OUTROS", "EMAIL", "TIPO_PIS_PASEP", "CAMINHO_FOTO", "DTA_VAL_NRCONSELHO",
          "DTA_ALTERACAO"}},
        AuditTriggerDef{"LOG_VINCULOS_FUNCIONARIO", "VINCULOS_FUNCIONARIO", "CODIGO",
                        QStringList{
          "CODIGO", "CARGO", "SETOR", "LOTACAO", "DEPARTAMENTO", "CD_UNID_ORC", "INSS_OUTRO", "FUNCAO", "HORAS_TRAB",
          "NIVEL", "BANCO", "AGENCIA", "CONTA", "VINCULO", "CD_FUNCIONA", "PROCESSA", "AGENT_NOCIV", "DAT_ADMISS",
          "FONTE", "MATRICULA", "IRRF_BRUTO_2VINCULOS", "DEDUZIR_INNS_OUTROVINC", "DEDUZIR_IR_OUTROVINC",
          "INSS_BRUTO_2VINCULOS", "INO_TETO_MAX", "INFSEFIP", "COD_DESLIG", "DATA_DESLIG", "HORA_SEM", "OBS", "ATIVO",
          "CONTRA_CHEQUE", "PIRRF", "PINSS", "ORGAO", "ANUENIO", "ANUENIOFIM", "APOSENTADO", "MOTIV_AFAST",
          "ORD_SEFIP", "SALARIO_BASE", "CD_NIVSAL", "ID_HORARIO", "COD_ADM", "FIXAR_BASE_PM", "BASE_PM", "SAL_PROP_CH",
          "OPT_PM", "HORAS_DIA", "TURNO", "SITUACAO_FUNCIONAL", "DTA_INI_CONTR_TEMP", "DTA_FIM_CONTR_TEMP",
          "DTA_ALTERACAOVF", "TP_ATOPESSOALPI", "TP_INATIVACAO", "DTA_MOVIMENTACAOPI", "REGIME_TRABALHOPI",
          "SIT_FUNCIONALSAGRES", "DTA_OBITOSAGRES", "MATRICULA_PESIONISTASAGRES", "LOTACAO2", "CD_ORGAO_CONCURSO",
          "CH_ADIC"}},
        AuditTriggerDef{"LOG_PROVENTOS", "PROVENTOS", "CODIGO",
                        QStringList{
          "CODIGO", "NOME", "TIPO", "FIXO", "VALOR", "OPERACAO", "REGULAMENTO", "IR", "INSS", "H_EXTRA",
          "ACUM_LIQUIDO", "ACUM_FAMILIA", "ACUM_3FERIAS", "ACUM_13SALARIO", "CPROV", "AC_FERIAS", "AC_ADNOTURNO",
          "AC_ANUENIO", "FALTAS", "AC_ISS", "BASE_SALMIN", "AC_QUIQUENIO", "ATIVO", "ORDEM", "INF_TCM", "AC_PMSS",
          "COD_PROV_OLD", "TIPOBASE", "VALOR_FIXO", "AC_SUPCHORARIA", "PERMITE_REPETICAO", "AC_MARGEM_CONS",
          "CONSIGNACAO", "BLOQ_ALTERACAO", "CLASSIFICACAO", "PENSAO_ALIMENTICIA", "CD_TCE", "AC_TRIENIO"}},
        AuditTriggerDef{"LOG_FOLHA", "FOLHA", "CODIGO",
                        QStringList{
          "CODIGO", "DAT_GERAR", "ANO_REF", "MES_REF", "USUARIO", "CD_FUNCIONA", "CD_PROVENTO", "CD_DEPTO", "CD_SETOR",
          "CD_ORGAO", "CD_LOTA", "CD_FONTE", "TIPO_CALCULO", "QUANTIDADE", "BASE_CALCULO", "VL_TOTAL_PRO",
          "VL_TOTAL_DSP", "OPERACAO", "TIPOPROV", "FIXO", "CD_CARGO", "CD_UNID_ORC", "CPROV", "TIPOFOLHA", "ACAO",
          "MATRICULA", "REF", "DEP_IR", "VINCULO", "TIPODECIMO", "TIPOFALTA", "CD_LOTA2", "CH_DIF",
          "IDENTIFICADOR"}}
    };
    return defs;
}

const AuditTriggerDef* auditTriggerDef(const QString& trigger)
{
    for (const AuditTriggerDef& d : auditTriggerDefs())
        if (trigger.compare(QLatin1String(d.trigger), Qt::CaseInsensitive) == 0)
            return &d;
    return nullptr;
}

QString auditTriggerStatement(const AuditTriggerDef& def)
{
    return audit_triggers_impl::statementFor(def);
}

AuditTriggerState auditTriggerState(db::Transaction& tx, const QString& trigger)
{
    db::Query q(tx, QStringLiteral("select RDB$TRIGGER_INACTIVE from RDB$TRIGGERS where RDB$TRIGGER_NAME = :NOME"));
    q.bind(QStringLiteral("NOME"), trigger.toUpper());
    q.execute();
    if (!q.next())
        return AuditTriggerState::Missing;
    // Only a trigger marked switched off (1) is re-created.
    const bool inactive = q.value(0).toString().trimmed() == QLatin1String("1");
    q.close();
    return inactive ? AuditTriggerState::Inactive : AuditTriggerState::Active;
}

AuditTriggerCheck activeLogTrigger(TDm& dm, const AuditTriggerDef& def)
{
    AuditTriggerCheck check;
    check.trigger = QString::fromLatin1(def.trigger);
    check.before = auditTriggerState(dm.VADIravid, check.trigger);
    if (check.before != AuditTriggerState::Inactive)
        return check;
    try {
        db::ScriptRunner runner(dm.DOZAridad);
        runner.setTerminator(QStringLiteral("^"));
        runner.run(auditTriggerStatement(def));
        check.recreated = true;
    } catch (const std::exception& e) {
        // The trigger stays switched off and the login goes on; the failure is
        // kept in the exception log rather than lost.
        data::ExceptionLog::global().record(std::current_exception());
        const auto* dbError = dynamic_cast<const db::Error*>(&e);
        check.error = dbError ? dbError->serverText() : QString::fromUtf8(e.what());
    }
    if (dm.VADIravid.isActive())
        dm.commitRetaining();
    return check;
}

AuditTriggerCheck activeLogFuncionario(TDm& dm)
{
    return activeLogTrigger(dm, auditTriggerDefs()[0]);
}

AuditTriggerCheck activeLogVincFunc(TDm& dm)
{
    return activeLogTrigger(dm, auditTriggerDefs()[1]);
}

AuditTriggerCheck activeLogProvento(TDm& dm)
{
    return activeLogTrigger(dm, auditTriggerDefs()[2]);
}

AuditTriggerCheck activeLogFolha(TDm& dm)
{
    return activeLogTrigger(dm, auditTriggerDefs()[3]);
}

void activateAuditTriggers(TDm& dm)
{
    activeLogFuncionario(dm);
    activeLogVincFunc(dm);
    activeLogProvento(dm);
    activeLogFolha(dm);
}

} // namespace acesso
