#pragma once
// A throwaway main database behind the data modules, with the organisation
// rows the lookup and payroll-state tests read, and small helpers that add
// events, pay rows and closings.

#include "Core4TestSupport.h"
#include "TestDatabase.h"
#include "data/FuncaoGeralLookups.h"
#include "data/TDm.h"
#include "data/TDmAux.h"
#include "platform/db/Db.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace fgdbtest {

class FuncaoGeralDb : public ::testing::Test
{
protected:
    testsupport::TestDatabase files{testsupport::Eventos::DoTeste};
    QTemporaryDir root;
    core4test::RecordingSink sink;
    TDm dm {&sink};
    TDmAux aux {dm};
    FuncaoGeral::SqlEnv env;

    void SetUp() override
    {
        dm.connectMain(core4test::paramsFor(files.mainPath()));
        env.root = root.path();
        env.mensagens = &sink;
        env.hoje = [] { return QDate(2026, 3, 7); };
        sql("INSERT INTO ORGAO (CODIGO, NOME, CDORG_TCM, NUM_ORGAO) VALUES (1, 'Secretaria de Saúde', '01', '01')");
        sql("INSERT INTO ORGAO (CODIGO, NOME, CDORG_TCM, NUM_ORGAO) VALUES (2, 'Secretaria de Educação', '02', '02')");
        sql("INSERT INTO UNID_ORC (CODIGO, NOME, CD_ORGAO, CD_UNID_ORC_TCM, NUM_UO) VALUES (10, 'Fundo de Saúde', 1, "
            "'01', '03')");
        sql("INSERT INTO FONTE (CODIGO, NOME) VALUES (30, 'Tesouro')");
        sql("INSERT INTO DEPARTAMENTO (CODIGO, NOME) VALUES (40, 'Administração')");
        sql("INSERT INTO DISTRITO (CODIGO, NOME) VALUES (50, 'Sede')");
        sql("INSERT INTO SETOR (CODIGO, NOME, CD_ORGAO, CD_UNID_ORC, NUM_SETOR, CD_FONTE, CD_DEPTO, INF_TCM, ATIVO) "
            "VALUES (20, 'Hospital', 1, 10, '099', 30, 40, 'S', 'S')");
        sql("INSERT INTO SETOR (CODIGO, NOME, CD_ORGAO, NUM_SETOR, INF_TCM, ATIVO) VALUES (21, 'Posto', 1, '005', "
            "'N', 'N')");
        sql("INSERT INTO LOTACAO (CODIGO, NOME, DISTRITO, CD_ORGAO, CD_SETOR, CD_FONTE, INFTCM) VALUES (60, "
            "'Lotação Central', 50, 1, 20, 30, 'S')");
        sql("INSERT INTO LOTACAO (CODIGO, NOME, DISTRITO) VALUES (61, 'Lotação Livre', 50)");
        sql("INSERT INTO CARGOS (CODIGO, NOME, NCARGO, SALARIO_BASE, CBO, SALARIO_MINIMO) VALUES (70, 'Enfermeiro', "
            "'ENF', 2500, '223505', 'N')");
        commit();
    }

    FuncaoGeral::DbCtx ctx() { return FuncaoGeral::ContextoDe(dm, &aux, env); }

    void sql(const QString& text, const FuncaoGeral::SqlParams& params = {}) { dm.VADIravid.execute(text, params); }
    void commit() { dm.commitRetaining(); }
    db::Value scalar(const QString& text) { return db::scalar(dm.VADIravid, text); }

    // Nothing went wrong on the way: no message, no failed-statement file.
    void expectNoFailure()
    {
        EXPECT_TRUE(sink.shown.empty()) << (sink.shown.empty() ? "" : qPrintable(sink.shown.front().text));
        EXPECT_TRUE(QDir(root.path()).entryList(QDir::Files).isEmpty());
    }

    // An event with its category and flags ('S'/'N').
    struct Evento
    {
        int codigo;
        const char* cprov;
        const char* inss = "N";
        const char* ir = "N";
        const char* acum13 = "N";
        const char* margem = "N";
        const char* repete = "N";
    };
    void evento(const Evento& e)
    {
        sql("INSERT INTO PROVENTOS (CODIGO, NOME, IR, INSS, H_EXTRA, ACUM_LIQUIDO, ACUM_FAMILIA, ACUM_3FERIAS, "
            "ACUM_13SALARIO, CPROV, AC_FERIAS, AC_ADNOTURNO, AC_ANUENIO, FALTAS, AC_ISS, CLASSIFICACAO, "
            "AC_MARGEM_CONS, PERMITE_REPETICAO) VALUES (:C, :N, :IR, :INSS, 'N', 'S', 'N', 'N', :A13, :CP, 'N', 'N', "
            "'N', 'N', 'N', '1', :MG, :RP)",
            {{"C", e.codigo}, {"N", QStringLiteral("Evento %1").arg(e.codigo)}, {"IR", e.ir}, {"INSS", e.inss},
                {"A13", e.acum13}, {"CP", e.cprov}, {"MG", e.margem}, {"RP", e.repete}});
    }

    // A pay row of a bond. Amounts in cents.
    struct Linha
    {
        const char* ano;
        const char* mes;
        const char* tipo;
        const char* matricula;
        int orgao;
        int provento;
        const char* cprov;
        std::int64_t proCents = 0;
        std::int64_t dspCents = 0;
        int vinculo = 0;
        const char* tipoDecimo = "N";
        const char* quantidade = "1";
    };
    void folha(const Linha& l)
    {
        sql("INSERT INTO FOLHA (DAT_GERAR, ANO_REF, MES_REF, USUARIO, CD_FUNCIONA, MATRICULA, CD_PROVENTO, CPROV, "
            "TIPOPROV, OPERACAO, FIXO, QUANTIDADE, BASE_CALCULO, VL_TOTAL_PRO, VL_TOTAL_DSP, ACAO, TIPOFOLHA, "
            "TIPODECIMO, TIPO_CALCULO, CD_ORGAO, CD_UNID_ORC, CD_SETOR, CD_LOTA, CD_FONTE, CD_DEPTO, CD_CARGO, "
            "VINCULO) VALUES ('2024-01-31', :ANO, :MES, 'teste', 1, :MAT, :PROV, :CPROV, 'V', '+', 'N', "
            "CAST(:QTD AS NUMERIC(9,3)), 0, :PRO, :DSP, 'C', :TIPO, :DEC, 'N', :ORG, 10, 20, 60, 30, 40, 70, :VINC)",
            {{"ANO", l.ano}, {"MES", l.mes}, {"MAT", l.matricula}, {"PROV", l.provento}, {"CPROV", l.cprov},
                {"QTD", l.quantidade}, {"PRO", sys::Currency::fromCents(l.proCents)},
                {"DSP", sys::Currency::fromCents(l.dspCents)}, {"TIPO", l.tipo}, {"DEC", l.tipoDecimo},
                {"ORG", l.orgao}, {"VINC", l.vinculo}});
    }

    // A bond of person `pessoa` with its admission and service-bonus dates.
    void vinculo(const char* matricula, int pessoa, const char* admissao, const char* anuenio = nullptr,
        const char* anuenioFim = nullptr)
    {
        sql("INSERT INTO VINCULOS_FUNCIONARIO (MATRICULA, CD_FUNCIONA, VINCULO, CARGO, ORGAO, CD_UNID_ORC, SETOR, "
            "LOTACAO, DEPARTAMENTO, FONTE, HORAS_TRAB, HORA_SEM, DAT_ADMISS, ANUENIO, ANUENIOFIM, ATIVO, PROCESSA, "
            "BANCO, AGENCIA, CONTA, CONTRA_CHEQUE, AGENT_NOCIV, PINSS, PIRRF, INSS_BRUTO_2VINCULOS, "
            "IRRF_BRUTO_2VINCULOS, DEDUZIR_IR_OUTROVINC, DEDUZIR_INNS_OUTROVINC, INO_TETO_MAX, INFSEFIP, NIVEL) "
            "VALUES (:MAT, :P, 1, 70, 1, 10, 20, 60, 40, 30, 8, 40, CAST(:ADM AS DATE), CAST(:AN AS DATE), "
            "CAST(:FIM AS DATE), 'S', 'S', '001', '1', '1', 'S', '00', 'S', 'S', 'N', 'N', 'N', 'N', 'N', 'S', '1')",
            {{"MAT", matricula}, {"P", pessoa}, {"ADM", admissao}, {"AN", anuenio ? db::Value(anuenio) : db::Value()},
                {"FIM", anuenioFim ? db::Value(anuenioFim) : db::Value()}});
    }
    void afastamento(int codigo, const char* matricula, const char* inicio, const char* fim)
    {
        sql("INSERT INTO AFASTAMENTO (CODIGO, CD_FUNCIONA, MATRICULA, COD_AFAST, T_AFAST, DATA_INICIAL, DATA_FINAL) "
            "VALUES (:C, 1, :MAT, '01', 'Licença', CAST(:I AS DATE), CAST(:F AS DATE))",
            {{"C", codigo}, {"MAT", matricula}, {"I", inicio}, {"F", fim}});
    }

    // The entity in use, in the municipality 2304400, paying FGTS.
    void entidade()
    {
        sql("INSERT INTO ENTIDADE (CODIGO, RAZAO_SOCIAL, INSCRICAO, TIPO_INSC, CONCLA, FPAS, CNAE, SIMPLES, PORTE, "
            "NRUA, BAIRRO, CEP, COD_IBGE, CARGO_GEST, GPS, RAT, INSS_EMPRESA, DIA_COMERC, COD_CONVBB_PG, "
            "NUM_PASEP_FOP, CNPJENTSIND, CNPJENTASSOC, CNPJENTASSIS, CNPJENTCONF, NOMEENTSIND, NOMEENTASSOC, "
            "NOMEENTASSIS, NOMEENTCONF, FGTS, ENT_PADRAO) VALUES (1, 'Prefeitura Municipal', '1', '1', '1', '582', "
            "'1', 'N', '1', '1', 'Centro', '60000000', '2304400', 'Prefeito', '1', 1, 20, 5, '1', '1', '1', '1', "
            "'1', '1', 'S', 'A', 'A', 'C', 8, 'S')");
    }

    // A person.
    void pessoa(int matricula, const char* nome)
    {
        sql("INSERT INTO FUNCIONARIO (MATRICULA, NOME, DATANASC, CPF, RUA, NRUA, BAIRRO, CEP, COD_IBGE, "
            "GRAU_INSTRUCAO, RG, ORG_EMISSOR, DATA_EMISS_RG, T_ELEITOR, ZONA_ELEITORAL, SECAO_ELEITORAL, "
            "ESTADO_CIVIL, SEXO, NACIONALIDADE, CD_NATURALIDADE, CAPCIVIL, MAE) VALUES (:M, :N, '1980-01-01', "
            "'00000000000', 'Rua A', '1', 'Centro', '60000000', '2304400', '1', '1', 'SSP', '2000-01-01', '1', '1', "
            "'1', '1', 'F', '1', '2304400', '1', 'Mãe')",
            {{"M", matricula}, {"N", nome}});
    }

    // A closing: organ 0 means the whole entity.
    void fechamento(const char* ano, const char* mes, const char* tipo, int orgao, const char* estado = "FECHADA")
    {
        sql("INSERT INTO FP_GERADA (ANO, MES, TIPOFOLHA, CD_ORGAO, TIPO_FECHAMENTO) VALUES (:A, :M, :T, :O, :E)",
            {{"A", ano}, {"M", mes}, {"T", tipo}, {"O", orgao ? db::Value(orgao) : db::Value()}, {"E", estado}});
    }
};

} // namespace fgdbtest
