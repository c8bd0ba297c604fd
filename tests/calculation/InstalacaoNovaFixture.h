#pragma once
// A database as a new installation has it (its shipped events, tables and
// settings, nothing typed over them) with the registers a clerk types before
// the first month: entity, structure, one post per salary, a bond type of the
// general regime (1) and one of the own scheme (2), and the bonds. For the
// rules that read months before the installation's first payroll.

#include "calculation/CalculoLote.h"
#include "calculation/GeracaoFolha.h"
#include "data/MessageSink.h"
#include "data/PayRowStore.h"
#include "platform/db/Db.h"

#include "EntidadeNova.h"
#include "TestDatabase.h"

#include <gtest/gtest.h>

namespace instalacao_nova {

struct Mensagens : data::MessageSink
{
    QStringList textos;
    using data::MessageSink::show;
    void show(const QString&, const QString& texto, Icon) override { textos << texto; }
};

struct InstalacaoNova
{
    testsupport::TestDatabase files{testsupport::Eventos::DaInstalacao};
    db::Attachment att;
    db::Transaction tx;
    Mensagens mensagens;
    int pessoas = 0;

    InstalacaoNova()
    {
        db::ConnectParams cp;
        cp.database = files.mainPath();
        att = db::Attachment::attach(cp);
        tx.start(att);
        instalacao_nova::entidadeEEstrutura(tx);
        tx.execute("INSERT INTO VINCULOS (CODIGO, NOME, VINC_BB, RAIS, VINCULO_RAIS, INFSEFIP, CATEGORIA, LICITACAO, "
                   "VINCULO_DIRF, REG_PREV, AUTONOMO) VALUES (1, 'CELETISTA', 'X', 'S', '10', 'S', 1, 'N', 1, '1', 'N')");
        tx.execute("INSERT INTO VINCULOS (CODIGO, NOME, VINC_BB, RAIS, VINCULO_RAIS, INFSEFIP, CATEGORIA, LICITACAO, "
                   "VINCULO_DIRF, REG_PREV, AUTONOMO) VALUES (2, 'ESTATUTARIO', 'X', 'S', '30', 'S', 1, 'N', 1, '2', "
                   "'N')");
        tx.commitRetaining();
    }

    // A person and a bond of type `tipo` on a post of `salario`, admitted on `admissao` (ISO).
    void vinculo(const QString& mat, const char* salario, int tipo, const char* admissao)
    {
        const int p = ++pessoas;
        tx.execute("INSERT INTO CARGOS (CODIGO, NOME, NCARGO, SALARIO_BASE, CBO, SALARIO_MINIMO) VALUES (:C, "
                   "'CARGO', '1', :S, '411010', 'N')",
                   {{"C", p}, {"S", *sys::Currency::parse(QString::fromLatin1(salario))}});
        tx.execute("INSERT INTO FUNCIONARIO (MATRICULA, NOME, DATANASC, CPF, RUA, NRUA, BAIRRO, CEP, COD_IBGE, "
                   "GRAU_INSTRUCAO, RG, ORG_EMISSOR, DATA_EMISS_RG, T_ELEITOR, ZONA_ELEITORAL, SECAO_ELEITORAL, "
                   "ESTADO_CIVIL, SEXO, NACIONALIDADE, CD_NATURALIDADE, CAPCIVIL, MAE) VALUES (:P, 'SERVIDOR', "
                   "'1985-03-15', '52998224725', 'RUA A', '10', 'CENTRO', '60000000', '2304400', '7', '1', 'SSP', "
                   "'2000-01-01', '1', '1', '1', 'SOLTEIRO', 'F', 'BRASILEIRA', '2304400', 'CAPAZ', 'MAE')",
                   {{"P", QString::number(p)}});
        tx.execute("INSERT INTO VINCULOS_FUNCIONARIO (CODIGO, MATRICULA, CD_FUNCIONA, VINCULO, CARGO, ORGAO, "
                   "CD_UNID_ORC, SETOR, LOTACAO, DEPARTAMENTO, FONTE, HORAS_TRAB, HORA_SEM, DAT_ADMISS, ATIVO, "
                   "PROCESSA, BANCO, AGENCIA, CONTA, CONTRA_CHEQUE, AGENT_NOCIV, PINSS, PIRRF, INSS_BRUTO_2VINCULOS, "
                   "IRRF_BRUTO_2VINCULOS, DEDUZIR_IR_OUTROVINC, DEDUZIR_INNS_OUTROVINC, INO_TETO_MAX, INFSEFIP, NIVEL, "
                   "SAL_PROP_CH, OPT_PM) VALUES (:P, :M, :P, :T, :P, 1, 1, 1, 0, 0, 0, 200, 40, :A, 'S', 'S', '001', "
                   "'1234', '123456', 'S', '00', 'N', 'N', 'N', 'N', 'N', 'N', 'N', 'S', 'N', 'N', 'N')",
                   {{"P", p}, {"M", mat}, {"T", tipo}, {"A", QDate::fromString(QString::fromLatin1(admissao), Qt::ISODate)}});
        tx.commitRetaining();
    }

    // The bond's base-salary row in the normal payroll, with the shipped event, to be calculated.
    void salarioBase(const QString& mat, const char* ano, const char* mes)
    {
        tx.execute("INSERT INTO FOLHA (DAT_GERAR, ANO_REF, MES_REF, USUARIO, CD_FUNCIONA, MATRICULA, CD_PROVENTO, "
                   "CPROV, TIPOPROV, OPERACAO, FIXO, QUANTIDADE, BASE_CALCULO, VL_TOTAL_PRO, ACAO, TIPOFOLHA, "
                   "TIPODECIMO, TIPO_CALCULO, CD_ORGAO, CD_UNID_ORC, CD_SETOR, CD_LOTA, CD_FONTE, CD_DEPTO, CD_CARGO, "
                   "VINCULO) SELECT CURRENT_DATE, :A, :MES, 'root', V.CD_FUNCIONA, V.MATRICULA, P.CODIGO, 'SB', 'P', "
                   "'M', 'S', 30, 0, 0, 'C', 'N', 'N', '1', 1, 1, 1, 0, 0, 0, V.CARGO, V.VINCULO FROM PROVENTOS P, "
                   "VINCULOS_FUNCIONARIO V WHERE P.CPROV = 'SB' AND V.MATRICULA = :M",
                   {{"A", QString::fromLatin1(ano)}, {"MES", QString::fromLatin1(mes)}, {"M", mat}});
        tx.commitRetaining();
    }

    // Every bond's normal payroll of the month, calculated.
    void folhaNormal(const QStringList& mats, const char* ano, const char* mes, calculation::Motor motor)
    {
        std::vector<calculation::VinculoLote> v;
        for (const QString& m : mats) {
            salarioBase(m, ano, mes);
            v.push_back({m, db::scalar(tx, "SELECT CD_FUNCIONA FROM VINCULOS_FUNCIONARIO WHERE MATRICULA = :M",
                                       {{"M", m}})
                                .toInt(),
                         std::nullopt, 0, calculation::tdNone});
        }
        calculation::calcularVinculosLote(
            {tx, QString::fromLatin1(ano), QString::fromLatin1(mes), QChar('N'), motor, "root", QDate(2026, 12, 1), mensagens}, v);
        tx.commitRetaining();
    }

    // A thirteenth payroll ('D') generated as the opening generates it, with the shipped event whose
    // name starts with `nome`, and calculated: advance (td 'A') or final ('F').
    void folhaDecimo(const char* ano, const char* mes, char td, const char* nome, calculation::Motor motor)
    {
        calculation::ParametrosGeracao p{QString::fromLatin1(ano), QString::fromLatin1(mes), QChar('D'), QChar(td),
                                         "root", QDate(2026, 12, 1)};
        calculation::RespostasFiltroFolha r;
        r.vinculos = {1, 2};
        r.evento = db::scalar(tx, "SELECT FIRST 1 CODIGO FROM PROVENTOS WHERE CPROV = 'DS' AND NOME STARTING WITH :N",
                              {{"N", QString::fromUtf8(nome)}})
                       .toString();
        const auto vinculos = calculation::vinculosDaGeracao(tx, p, r);
        const auto lote = calculation::gerarItens(tx, p, calculation::eventosDaGeracao(tx, p, r), vinculos, {});
        calculation::calcularVinculosLote(
            {tx, QString::fromLatin1(ano), QString::fromLatin1(mes), QChar('D'), motor, "root", QDate(2026, 12, 1), mensagens},
            lote);
        tx.commitRetaining();
    }

    // The bond's rows of a payroll: "CPROV amount" by the events' order, amounts with two places.
    QStringList linhas(const QString& mat, const char* ano, const char* mes, char tipo)
    {
        db::Query q(tx, "SELECT F.CPROV, COALESCE(F.VL_TOTAL_PRO, 0) + COALESCE(F.VL_TOTAL_DSP, 0) FROM FOLHA F "
                        "JOIN PROVENTOS P ON P.CODIGO = F.CD_PROVENTO WHERE F.MATRICULA = :M AND F.ANO_REF = :A "
                        "AND F.MES_REF = :MES AND F.TIPOFOLHA = :T ORDER BY P.ORDEM, F.CODIGO");
        q.bind("M", mat).bind("A", QString::fromLatin1(ano)).bind("MES", QString::fromLatin1(mes)).bind("T", QString(QChar(tipo)));
        q.execute();
        QStringList r;
        while (q.next())
            r << q.value(0).toString().trimmed() + QLatin1Char(' ') + q.value(1).toCurrency().toString(2);
        return r;
    }
};

} // namespace instalacao_nova
