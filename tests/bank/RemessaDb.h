/*
 * Fills a payroll database with one small known payroll and gives the helpers that compare a
 * written file with an expected one. folha calls entidade, estrutura, pessoa and linha in that
 * order, because the later rows carry codes that the earlier ones insert. These helpers share
 * nothing but the transaction they are handed, and none of them commits, so the caller has to. On
 * the file side, montar builds one expected line, arquivoDe joins lines into file bytes, and ler
 * and fixture read the bytes to compare with.
 */
#pragma once
// A small entity paid through Banco do Brasil in the payroll 2024/05 'N': two organs with a
// sector each, three events (net-pay credit and debit, and a credit that is not net pay), and
// four persons with a bond each:
//   ANA MARIA        organ 1, net pay 0.00
//   BRUNO LIMA       organ 1, net pay 2,224.50, street number "S/N", five-digit CEP
//   CARLA SOUZA      organ 2, net pay 1,500.75
//   DANIEL SEM CONTA organ 1, net pay 980.10, account "000000000000"
// The files this entity gives were written by hand from the field tables (fixtures/).

#include "data/FuncaoGeralLookups.h"
#include "data/MessageSink.h"
#include "platform/db/Db.h"

#include "TestDatabase.h"

#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace remessatest {

// Keeps the text of each message shown, in order, so that a test can look at it afterwards; the
// first string and the icon are dropped.
struct Mensagens : data::MessageSink
{
    // The using line keeps the base class's other show overloads callable, since the override
    // below would otherwise hide them by name.
    QStringList textos;
    using data::MessageSink::show;
    void show(const QString&, const QString& text, Icon) override { textos << text; }
};

inline void exec(db::Transaction& tx, const QString& sql, const std::vector<std::pair<QString, db::Value>>& p = {})
{
    tx.execute(sql, p);
}

// Run it once per database: the entity is a plain insert with code 1.
inline void entidade(db::Transaction& tx)
{
    // Matched on the city code, so a row already there is updated instead of clashing. The code
    // 2304400 is the one that the entity and the four persons carry.
    exec(tx, "UPDATE OR INSERT INTO MUNICIPIO (COD_IBGE, NOME_MUNICIPIO, COD_UF) VALUES ('2304400', 'FORTALEZA', 'CE') "
             "MATCHING (COD_IBGE)");
    exec(tx, "insert into ENTIDADE (CODIGO, RAZAO_SOCIAL, INSCRICAO, TIPO_INSC, CONCLA, FPAS, CNAE, SIMPLES, PORTE, "
             "ENDERECO, NRUA, COMPLEMENTO, BAIRRO, CEP, COD_IBGE, GESTOR, CARGO_GEST, GPS, RAT, INSS_EMPRESA, ENT_PADRAO, "
             "DIA_COMERC, COD_CONVBB_PG, NUM_PASEP_FOP, CNPJENTSIND, CNPJENTASSOC, CNPJENTASSIS, CNPJENTCONF, "
             "NOMEENTSIND, NOMEENTASSOC, NOMEENTASSIS, NOMEENTCONF) values (1, 'PREFEITURA MUNICIPAL DE TESTE', "
             "'12345678000195', '1', '1', '582', '8411600', 'N', '1', 'RUA DAS FLORES', '100', 'SALA 2', 'CENTRO', "
             "'60000000', '2304400', 'JOSE PREFEITO', 'PREFEITO', '2402', 1, 20, 'S', 30, '1', '1', '', '', '', '', '', "
             "'', '', '')");
}

// Organ, budget unit and sector share one number (organ 2 has unit 2 and sector 2). pessoa and
// linha count on this: they bind a single :O to all three columns, so a new organ needs a unit and
// a sector of the same code.
inline void estrutura(db::Transaction& tx)
{
    exec(tx, "insert into ORGAO (CODIGO, NOME, CDORG_TCM, NUM_ORGAO, RESPONSAVEL, CARGO_RESP) values "
             "(1, 'SECRETARIA DE ADMINISTRACAO', '01', '01', 'NULO', 'SECRETARIO')");
    exec(tx, "insert into ORGAO (CODIGO, NOME, CDORG_TCM, NUM_ORGAO) values (2, 'SECRETARIA DE SAUDE', '02', '02')");
    exec(tx, "insert into UNID_ORC (CODIGO, NOME, CD_ORGAO, CD_UNID_ORC_TCM, NUM_UO) values (1, 'GABINETE', 1, '01', '01')");
    exec(tx, "insert into UNID_ORC (CODIGO, NOME, CD_ORGAO, CD_UNID_ORC_TCM, NUM_UO) values (2, 'FUNDO', 2, '01', '01')");
    exec(tx, "insert into SETOR (CODIGO, NOME, CD_ORGAO, CD_UNID_ORC, NUM_SETOR, CD_FONTE, CD_DEPTO) values "
             "(1, 'PESSOAL', 1, 1, '001', 0, 0)");
    exec(tx, "insert into SETOR (CODIGO, NOME, CD_ORGAO, CD_UNID_ORC, NUM_SETOR, CD_FONTE, CD_DEPTO) values "
             "(2, 'HOSPITAL', 2, 2, '001', 0, 0)");
    exec(tx, "insert into DISTRITO (CODIGO, NOME) values (1, 'SEDE')");
    exec(tx, "insert into LOTACAO (CODIGO, NOME, DISTRITO) values (1, 'SEDE', 1)");
    exec(tx, "insert into FONTE (CODIGO, NOME) values (1, 'TESOURO')");
    exec(tx, "insert into CARGOS (CODIGO, NOME, NCARGO, SALARIO_BASE, CBO, SALARIO_MINIMO) values "
             "(1, 'AUXILIAR', '5- EXECUCAO', 1500, '411010', 'N')");
    exec(tx, "insert into VINCULOS (CODIGO, NOME, VINC_BB, RAIS, VINCULO_RAIS, INFSEFIP, CATEGORIA, LICITACAO, REG_PREV, "
             "VINCULO_DIRF) values (1, 'ESTATUTARIO', '1', 'S', '10', 'S', 1, 'N', '2', 1)");
    // Numbers the events as three-digit text: '001', '002', '003'.
    int ordem = 1;
    // The last value is ACUM_LIQUIDO, which says whether the event counts in the net pay; the "+"
    // or "-" is its sign. Event 3 is a credit with 'N', so it must not change what a person is
    // paid.
    for (const auto& [codigo, cprov, tipo, liquido] : std::vector<std::tuple<int, const char*, const char*, const char*>>{
             {1, "SB", "+", "S"}, {2, "IN", "-", "S"}, {3, "PD", "+", "N"}})
        exec(tx, "insert into PROVENTOS (CODIGO, NOME, TIPO, FIXO, OPERACAO, IR, INSS, H_EXTRA, ACUM_LIQUIDO, ACUM_FAMILIA, "
                 "ACUM_3FERIAS, ACUM_13SALARIO, CPROV, AC_FERIAS, AC_ADNOTURNO, AC_ANUENIO, FALTAS, AC_ISS, CLASSIFICACAO, "
                 "ORDEM) values (:C, :N, :T, 'S', 'M', 'N', 'N', 'N', :L, 'S', 'S', 'S', :CP, 'S', 'N', 'N', 'S', 'N', "
                 "'O', :O)",
             {{"C", codigo}, {"N", QStringLiteral("EVENTO %1").arg(codigo)}, {"T", tipo}, {"L", liquido}, {"CP", cprov},
              {"O", QString::number(ordem++).rightJustified(3, u'0')}});
}

// One person together with the single bond that pessoa creates for them.
struct Pessoa
{
    // Serves as the person's MATRICULA and as the bond's own code; the bond's MATRICULA is the
    // same number as seven-digit text, 3 becoming '0000003'.
    int codigo;
    const char* nome;
    const char* cpf;
    const char* rua;
    const char* nrua;
    const char* complemento;
    const char* bairro;
    const char* cep;
    int orgao;
    // Branch with its check digit last: "43215" is expected in the 240-position files as 04321,
    // with the 5 apart where the layout prints it.
    const char* agencia;
    // Twelve digits with the check digit last: "000000987654" is account 98765, digit 4.
    const char* conta;
    const char* tipoConta;
};

// Inserts the person and then the bond that points to them. An empty complement or account type is
// stored as null, not as an empty string.
inline void pessoa(db::Transaction& tx, const Pessoa& p)
{
    exec(tx, "insert into FUNCIONARIO (MATRICULA, NOME, DATANASC, CPF, RUA, NRUA, COMPLEMENTO, BAIRRO, CEP, COD_IBGE, "
             "GRAU_INSTRUCAO, RG, ORG_EMISSOR, DATA_EMISS_RG, T_ELEITOR, ZONA_ELEITORAL, SECAO_ELEITORAL, ESTADO_CIVIL, "
             "SEXO, NACIONALIDADE, CD_NATURALIDADE, CAPCIVIL, MAE) values (:M, :N, '1980-01-01', :CPF, :R, :NR, :CO, :B, "
             ":CEP, '2304400', '07', '1', 'SSP', '2000-01-01', '1', '1', '1', 'C', 'F', '1-BRASILEIRO(A)', '2304400', "
             "'1 CAPAZ', 'Mae')",
         {{"M", p.codigo}, {"N", QString::fromUtf8(p.nome)}, {"CPF", p.cpf}, {"R", p.rua}, {"NR", p.nrua},
          {"CO", *p.complemento ? db::Value(p.complemento) : db::Value()}, {"B", p.bairro}, {"CEP", p.cep}});
    // Each bond starts at bank '001' with bond kind 1; tests for another bank have to change BANCO
    // first.
    exec(tx, "insert into VINCULOS_FUNCIONARIO (CODIGO, MATRICULA, CD_FUNCIONA, VINCULO, CARGO, ORGAO, CD_UNID_ORC, SETOR, "
             "LOTACAO, DEPARTAMENTO, FONTE, HORAS_TRAB, HORA_SEM, DAT_ADMISS, ATIVO, PROCESSA, BANCO, AGENCIA, CONTA, "
             "TIPO_CONTA, CONTRA_CHEQUE, AGENT_NOCIV, PINSS, PIRRF, INSS_BRUTO_2VINCULOS, IRRF_BRUTO_2VINCULOS, "
             "DEDUZIR_IR_OUTROVINC, DEDUZIR_INNS_OUTROVINC, INO_TETO_MAX, INFSEFIP, NIVEL) values (:K, :M, :P, 1, 1, :O, "
             ":O, :O, 1, 0, 1, 200, 40, '2020-01-01', 'S', 'S', '001', :AG, :CT, :TC, 'N', '00', 'N', 'N', 'N', 'N', "
             "'N', 'N', 'N', 'N', 'N')",
         {{"K", p.codigo}, {"M", QStringLiteral("%1").arg(p.codigo, 7, 10, QLatin1Char('0'))}, {"P", p.codigo},
          {"O", p.orgao}, {"AG", p.agencia}, {"CT", p.conta},
          {"TC", *p.tipoConta ? db::Value(p.tipoConta) : db::Value()}});
}

// One pay row of 2024/05 'N' of the person's bond.
inline void linha(db::Transaction& tx, int pessoa, int orgao, int evento, const char* valor, const char* tipo = "N")
{
    // Event 2 is the one debit of the three. Its value goes into VL_TOTAL_DSP and a credit's into
    // VL_TOTAL_PRO, the other column staying null.
    const bool credito = evento != 2;
    exec(tx, "insert into FOLHA (CODIGO, DAT_GERAR, ANO_REF, MES_REF, USUARIO, CD_FUNCIONA, MATRICULA, CD_PROVENTO, "
             "CPROV, TIPOPROV, OPERACAO, FIXO, QUANTIDADE, BASE_CALCULO, VL_TOTAL_PRO, VL_TOTAL_DSP, ACAO, TIPOFOLHA, "
             "TIPODECIMO, TIPO_CALCULO, CD_ORGAO, CD_UNID_ORC, CD_SETOR, CD_LOTA, CD_FONTE, CD_DEPTO, CD_CARGO, VINCULO) "
             "values (null, '2024-05-31', '2024', '05', 'maria', :P, :M, :E, 'SB', :TP, 'M', 'S', 1, 0, :PRO, :DSP, 'C', "
             ":TF, 'N', '1', :O, :O, :O, 1, 1, 0, 1, 1)",
         {{"P", pessoa}, {"M", QStringLiteral("%1").arg(pessoa, 7, 10, QLatin1Char('0'))}, {"E", evento},
          {"TP", credito ? "P" : "D"}, {"PRO", credito ? db::Value(QString::fromLatin1(valor)) : db::Value()},
          {"DSP", credito ? db::Value() : db::Value(QString::fromLatin1(valor))}, {"O", orgao}, {"TF", tipo}});
}

inline const Pessoa kAna{1, "ANA MARIA", "11111111111", "RUA A", "1", "", "CENTRO", "60000000", 1, "11110", "000000222220", "1"};
inline const Pessoa kBruno{2, "BRUNO LIMA", "22222222222", "RUA B", "S/N", "", "CENTRO", "60123", 1, "43215", "000000987654", "2"};
inline const Pessoa kCarla{3, "CARLA SOUZA", "33333333333", "AVENIDA C", "12", "APTO 101", "ALDEOTA", "60000000", 2, "12345",
                           "000000111112", ""};
inline const Pessoa kDaniel{4, "DANIEL SEM CONTA", "44444444444", "RUA D", "7", "", "CENTRO", "60000000", 1, "43215",
                            "000000000000", "7"};

// The entity, its structure and the four persons with their payroll.
inline void folha(db::Transaction& tx)
{
    entidade(tx);
    estrutura(tx);
    for (const Pessoa& p : {kAna, kBruno, kCarla, kDaniel})
        pessoa(tx, p);
    // Credit and debit cancel out: 1000.00 - 1000.00 = 0.00, which gives a person with pay rows
    // but nothing to receive.
    linha(tx, 1, 1, 1, "1000.00");
    linha(tx, 1, 1, 2, "1000.00");
    // 2500.00 - 275.50 = 2224.50; the 100.00 of event 3 stays out of it.
    linha(tx, 2, 1, 1, "2500.00");
    linha(tx, 2, 1, 2, "275.50");
    linha(tx, 2, 1, 3, "100.00"); // not net pay
    linha(tx, 3, 2, 1, "1500.75");
    linha(tx, 4, 1, 1, "980.10");
}

// Marks the 2024/05 'N' payroll of an organ as closed. The organ goes into the statement unquoted,
// so it has to be a number or the word null.
inline void fechar(db::Transaction& tx, const char* orgao)
{
    exec(tx, QStringLiteral("insert into FP_GERADA (ANO, MES, TIPOFOLHA, CD_ORGAO, TIPO_FECHAMENTO) values "
                            "('2024', '05', 'N', %1, 'FECHADA')")
                 .arg(QString::fromLatin1(orgao)));
}

inline QByteArray ler(const QString& path)
{
    // Opened without text mode, so the CR LF line ends arrive as they were written. A file that
    // can't be opened gives a marker text, which a comparison then shows, rather than empty bytes.
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<ausente>");
}

inline QByteArray fixture(const char* nome) { return ler(QStringLiteral(ZZ_FIXTURES_DIR "/") + QString::fromLatin1(nome)); }

// A line of `tamanho` blanks with each text put at its 1-based position; the texts may not overlap.
inline QString montar(int tamanho, std::initializer_list<std::pair<int, QString>> campos)
{
    QString l(tamanho, u' ');
    // Remembers which positions are taken, because a blank in the line may be either untouched or
    // part of a text.
    std::vector<bool> usado(std::size_t(tamanho), false);
    for (const auto& [pos, texto] : campos) {
        for (int i = 0; i < texto.size(); ++i) {
            // Position 1 is index 0. A position of 0 wraps round to a huge index and fails the
            // bounds check below.
            const std::size_t k = std::size_t(pos - 1 + i);
            // EXPECT and not ASSERT, since ASSERT needs a function returning void; the break then
            // keeps the write inside the line.
            EXPECT_LT(k, usado.size()) << "texto além da linha: " << texto.toStdString();
            if (k >= usado.size())
                break;
            EXPECT_FALSE(usado[k]) << "sobreposição na posição " << k + 1;
            usado[k] = true;
            l[qsizetype(k)] = texto.at(i);
        }
    }
    return l;
}

// Each line ends in CR LF, the last one too. Latin-1 gives one byte per character, so positions in
// the text are positions in the file.
inline QByteArray arquivoDe(const QStringList& linhas) { return (linhas.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toLatin1(); }

// Zeros for a numeric field that holds nothing, as montar leaves blanks wherever no text is put.
inline QString z(int n) { return QString(n, u'0'); }

} // namespace remessatest
