#pragma once
// A small entity for the dependants, re-registration and grant tests: one
// organ, budget unit, sector and post, persons with bonds, pay events.

#include "platform/db/Db.h"
#include "platform/system/Currency.h"

#include "TestDatabase.h"

#include <gtest/gtest.h>

namespace deptest {

inline void estrutura(db::Transaction& tx)
{
    tx.execute("insert into ORGAO (CODIGO, NOME, CDORG_TCM) values (1, 'SECRETARIA DE ADMINISTRACAO', '01')");
    tx.execute("insert into UNID_ORC (CODIGO, NOME, CD_ORGAO, CD_UNID_ORC_TCM) values (1, 'GABINETE', 1, '01')");
    tx.execute("insert into SETOR (CODIGO, NOME, CD_UNID_ORC, CD_FONTE, CD_DEPTO) values (1, 'PESSOAL', 1, 0, 0)");
    tx.execute("insert into CARGOS (CODIGO, NOME, NCARGO, SALARIO_BASE, CBO, SALARIO_MINIMO) "
               "values (1, 'AUXILIAR', '5- EXECUCAO', 1500, '411010', 'N')");
}

// An event: tipo '+'/'-', operacao 'M'/'P', fixo 'S'/'N'.
inline void evento(db::Transaction& tx, int codigo, const char* tipo, const char* operacao, const char* fixo = "N",
                   int ordem = 0)
{
    tx.execute("insert into PROVENTOS (CODIGO, NOME, TIPO, FIXO, OPERACAO, IR, INSS, H_EXTRA, ACUM_LIQUIDO, "
               "ACUM_FAMILIA, ACUM_3FERIAS, ACUM_13SALARIO, CPROV, AC_FERIAS, AC_ADNOTURNO, AC_ANUENIO, FALTAS, "
               "AC_ISS, CLASSIFICACAO, ORDEM) values (:C, :N, :T, :F, :O, 'N', 'N', 'N', 'S', 'N', 'N', 'N', 'PD', "
               "'N', 'N', 'N', 'N', 'N', 'O', :ORDEM)",
               {{"C", codigo}, {"N", QStringLiteral("EVENTO %1").arg(codigo)}, {"T", tipo}, {"F", fixo}, {"O", operacao},
                {"ORDEM", ordem}});
}

inline void pessoa(db::Transaction& tx, int matricula, const QString& nome, const QString& cpf = QStringLiteral("52998224725"))
{
    tx.execute("insert into FUNCIONARIO (MATRICULA, NOME, DATANASC, CPF, RUA, NRUA, BAIRRO, CEP, COD_IBGE, "
               "GRAU_INSTRUCAO, RG, ORG_EMISSOR, DATA_EMISS_RG, T_ELEITOR, ZONA_ELEITORAL, SECAO_ELEITORAL, "
               "ESTADO_CIVIL, SEXO, NACIONALIDADE, CD_NATURALIDADE, CAPCIVIL, MAE) values (:M, :N, '1980-01-01', "
               ":CPF, 'Rua A', '1', 'Centro', '60000000', '2304400', '07', '1', 'SSP', '2000-01-01', '1', '1', "
               "'1', 'C', 'F', '1-BRASILEIRO(A)', '2304400', '1 CAPAZ', 'Mae')",
               {{"M", matricula}, {"N", nome}, {"CPF", cpf}});
}

inline void vinculo(db::Transaction& tx, int codigo, const QString& matricula, int pessoa, const char* ativo = "S")
{
    tx.execute("insert into VINCULOS_FUNCIONARIO (CODIGO, MATRICULA, CD_FUNCIONA, VINCULO, CARGO, ORGAO, CD_UNID_ORC, "
               "SETOR, LOTACAO, DEPARTAMENTO, FONTE, HORAS_TRAB, HORA_SEM, DAT_ADMISS, ATIVO, PROCESSA, BANCO, AGENCIA, "
               "CONTA, CONTRA_CHEQUE, AGENT_NOCIV, PINSS, PIRRF, INSS_BRUTO_2VINCULOS, IRRF_BRUTO_2VINCULOS, "
               "DEDUZIR_IR_OUTROVINC, DEDUZIR_INNS_OUTROVINC, INO_TETO_MAX, INFSEFIP, NIVEL) values (:K, :M, :P, 1, 1, 1, "
               "1, 1, 0, 0, 0, 200, 40, '2020-02-01', :A, 'S', '001', '00001', '000000000001', 'N', '00', 'N', 'N', "
               "'N', 'N', 'N', 'N', 'N', 'N', 'N')",
               {{"K", codigo}, {"M", matricula}, {"P", pessoa}, {"A", ativo}});
}

// A dependant; returns its key.
inline std::int64_t dependente(db::Transaction& tx, int pessoa, const QString& nome, const QDate& nascimento,
                               const char* sf = "S", const QDate& vencimento = {})
{
    db::Query q(tx, "insert into DEPENDENTES (CODIGO, COD_FUNCIO, NOME, PARENTE, DAT_NASC, TIPO_DEP, IRRF, DEP_SF, "
                    "DTA_VENC_SF) values (GEN_ID(GEN_DEPENDENTES_ID, 1), :P, :N, 'FILHO', :D, '01', 'N', :SF, :V) "
                    "returning CODIGO");
    q.bind("P", pessoa).bind("N", nome).bind("D", nascimento).bind("SF", sf).bind("V", vencimento.isValid() ? db::Value(vencimento) : db::Value());
    q.execute();
    EXPECT_TRUE(q.next());
    return q.value(0).toInt();
}

// A pay row of the bond '0000123' of person 7 in 03/2026 (key left to the database).
inline std::int64_t linhaFolha(db::Transaction& tx, int evento, const sys::Currency& base, const QString& matricula = QStringLiteral("0000123"),
                               int pessoa = 7)
{
    db::Query q(tx,
                "insert into FOLHA (CODIGO, DAT_GERAR, ANO_REF, MES_REF, USUARIO, CD_FUNCIONA, MATRICULA, "
                "CD_PROVENTO, CPROV, TIPOPROV, OPERACAO, FIXO, QUANTIDADE, BASE_CALCULO, VL_TOTAL_PRO, ACAO, TIPOFOLHA, "
                "TIPO_CALCULO, CD_ORGAO, CD_UNID_ORC, CD_SETOR, CD_LOTA, CD_FONTE, CD_DEPTO, CD_CARGO) "
                "values (null, current_date, '2026', '03', 'maria', :P, :M, :EVENT, 'PD', 'P', 'M', "
                "'S', 2, :BASE, 100, 'C', 'N', '1', 1, 1, 1, 0, 0, 0, 1) returning CODIGO");
    q.bind("EVENT", evento).bind("BASE", base).bind("M", matricula).bind("P", pessoa);
    q.execute();
    EXPECT_TRUE(q.next());
    return q.value(0).toInt();
}

class DbTest : public ::testing::Test
{
protected:
    testsupport::TestDatabase tdb{testsupport::Eventos::DoTeste};
    db::Attachment att;
    db::Transaction tx;

    void SetUp() override
    {
        db::ConnectParams p;
        p.database = tdb.mainPath();
        att = db::Attachment::attach(p);
        tx.start(att);
        estrutura(tx);
    }
    db::Value scalar(const QString& sql, const std::vector<std::pair<QString, db::Value>>& params = {})
    {
        return db::scalar(tx, sql, params);
    }
};

} // namespace deptest
