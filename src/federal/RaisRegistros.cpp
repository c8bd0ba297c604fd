#include "federal/RaisRegistros.h"

#include "data/CidadeArquivo.h"
#include "platform/textfile/Record.h"

#include <QHash>

#include <algorithm>
#include <iterator>

namespace federal::rais {

namespace rais_registros {

QString num(int n)
{
    return QString::number(n);
}

// "D": day, month, four-digit year; the date zero when absent.
QString dataD(const QDate& d)
{
    return textfile::date(d.isValid() ? d : QDate(1899, 12, 30), textfile::DateForm::DDMMYYYY);
}

// A date after the date zero as "DDMMYYYY", else eight zeros.
QString dataOuZeros(const QDate& d)
{
    return d.isValid() && d > QDate(1899, 12, 30) ? textfile::date(d, textfile::DateForm::DDMMYYYY)
                                                  : QStringLiteral("00000000");
}

QString centavos(sys::Currency v)
{
    return textfile::cents(v);
}

// The line of a table; a value longer than a field that does not cut it is
// cut to the field and reported.
template <class R>
QString linha(const textfile::Layout<R>& layout, const R& r, Cortes* cortes)
{
    QString out;
    out.reserve(layout.length());
    for (const textfile::Field<R>& f : layout.fields()) {
        const QString valor = f.value ? f.value(r) : QString();
        if (!f.spec.fixed && f.spec.cut == 0 && valor.size() > f.spec.width) {
            textfile::FieldSpec cortado = f.spec;
            cortado.cut = f.spec.width;
            out += textfile::fitted(cortado, valor);
            if (cortes)
                cortes->append({f.spec.name, valor});
            continue;
        }
        out += textfile::fitted(f.spec, valor);
    }
    return out;
}

using F0 = textfile::Fields<Tipo0>;
const textfile::Layout<Tipo0> kTipo0(QStringLiteral("RAIS tipo 0"), kTamanhoLinha, {
    F0::N(1, 6, QStringLiteral("Sequência"), &Tipo0::numArq),
    F0::N(7, 14, QStringLiteral("CNPJ"), &Tipo0::cnpj),
    F0::A(21, 2, QStringLiteral("Indicador de subarquivo"), &Tipo0::indSubArq),
    F0::literal(23, "0"),
    F0::A(24, 1, QStringLiteral("Identificador de endereço"), &Tipo0::idEnd),
    F0::N(25, 14, QStringLiteral("CNPJ do responsável"), &Tipo0::cnpjResp),
    F0::literal(39, "1"),
    F0::A(40, 40, QStringLiteral("Razão social do responsável"), &Tipo0::firmaResp, 40),
    F0::A(80, 40, QStringLiteral("Logradouro do responsável"), &Tipo0::nomeLogResp, 40),
    F0::N(120, 6, QStringLiteral("Número do logradouro do responsável"), &Tipo0::numLogResp),
    F0::A(126, 21, QStringLiteral("Complemento do responsável"), &Tipo0::compResp, 21),
    F0::A(147, 19, QStringLiteral("Bairro do responsável"), &Tipo0::bairroResp, 19),
    F0::N(166, 8, QStringLiteral("CEP do responsável"), &Tipo0::cepResp),
    F0::N(174, 7, QStringLiteral("Município do responsável"), &Tipo0::codMunResp),
    // The city as SEFIP writes it, one rule for the government's files.
    F0::A(181, 30, QStringLiteral("Nome do município do responsável"),
          [](const Tipo0& r) { return cidadeArquivo(r.nomeMunResp); }, 30),
    F0::A(211, 2, QStringLiteral("UF do responsável"), &Tipo0::ufResp),
    F0::N(213, 2, QStringLiteral("DDD do responsável"), &Tipo0::dddResp, 2),
    F0::N(215, 9, QStringLiteral("Telefone do responsável"), &Tipo0::telResp, 8),
    F0::blanksLeft(224, 1, QStringLiteral("Indicador de retificação"), &Tipo0::indRet),
    F0::exact(225, 8, QStringLiteral("Data da retificação"), [](const Tipo0& r) { return dataOuZeros(r.dataGerRet); }),
    F0::exact(233, 8, QStringLiteral("Data da geração"), [](const Tipo0& r) { return dataOuZeros(r.dataGer); }),
    F0::A(241, 45, QStringLiteral("E-mail do responsável"), &Tipo0::emailResp),
    F0::A(286, 52, QStringLiteral("Nome do responsável"), &Tipo0::nomeResp),
    F0::blanks(338, 214),
});

using F1 = textfile::Fields<Tipo1>;
const textfile::Layout<Tipo1> kTipo1(QStringLiteral("RAIS tipo 1"), kTamanhoLinha, {
    F1::N(1, 6, QStringLiteral("Sequência"), &Tipo1::seqArq),
    F1::N(7, 14, QStringLiteral("CNPJ"), &Tipo1::cnpjEnt),
    F1::A(21, 2, QStringLiteral("Indicador de subarquivo"), &Tipo1::indSubArq),
    F1::literal(23, "1"),
    F1::A(24, 52, QStringLiteral("Razão social"), &Tipo1::nomeEnt, 52),
    F1::A(76, 40, QStringLiteral("Logradouro"), &Tipo1::nomeLogEnt, 40),
    F1::N(116, 6, QStringLiteral("Número do logradouro"), &Tipo1::numLogEnt, 6),
    F1::A(122, 21, QStringLiteral("Complemento"), &Tipo1::compLogEnt, 21),
    F1::A(143, 19, QStringLiteral("Bairro"), &Tipo1::bairroEnt, 19),
    F1::N(162, 8, QStringLiteral("CEP"), &Tipo1::cepEnt),
    F1::N(170, 7, QStringLiteral("Município"), &Tipo1::codMunEnt),
    F1::A(177, 30, QStringLiteral("Nome do município"), [](const Tipo1& r) { return cidadeArquivo(r.nomeMunEnt); }, 30),
    F1::A(207, 2, QStringLiteral("UF"), &Tipo1::ufEnt),
    F1::N(209, 2, QStringLiteral("DDD"), &Tipo1::dddEnt, 2),
    F1::N(211, 9, QStringLiteral("Telefone"), &Tipo1::telEnt, 9),
    F1::A(220, 45, QStringLiteral("E-mail"), [](const Tipo1& r) { return r.emailEnt.left(45).toUpper(); }),
    F1::N(265, 7, QStringLiteral("CNAE"), &Tipo1::cnae, 7),
    F1::N(272, 4, QStringLiteral("Natureza jurídica"), &Tipo1::concla),
    F1::N(276, 4, QStringLiteral("Quantidade de proprietários"), &Tipo1::qtdeSocEnt),
    F1::N(280, 2, QStringLiteral("Data-base"), &Tipo1::dBase),
    F1::literal(282, "1"),
    F1::literal(283, "0"),
    F1::literal(284, "00"),
    F1::literal(286, "000000000000"),
    F1::A(298, 4, QStringLiteral("Ano-base"), &Tipo1::anoBase),
    F1::N(302, 1, QStringLiteral("Porte"), &Tipo1::portEmp),
    F1::N(303, 1, QStringLiteral("Optante pelo SIMPLES"), &Tipo1::simples),
    F1::N(304, 1, QStringLiteral("Indicador do PAT"), &Tipo1::indPat),
    F1::N(305, 6, QStringLiteral("PAT até 5 salários"), &Tipo1::patQtdeMe5),
    F1::N(311, 6, QStringLiteral("PAT acima de 5 salários"), &Tipo1::patQtdeMa5),
    F1::N(317, 3, QStringLiteral("PAT serviço próprio"), &Tipo1::patServProp),
    F1::N(320, 3, QStringLiteral("PAT administração de cozinhas"), &Tipo1::patAdmCoz),
    F1::N(323, 3, QStringLiteral("PAT refeição-convênio"), &Tipo1::patRefConv),
    F1::literal(326, "000"),
    F1::literal(329, "000"),
    F1::literal(332, "000"),
    F1::A(335, 1, QStringLiteral("Indicador de encerramento"), &Tipo1::indFimAtiv),
    F1::exact(336, 8, QStringLiteral("Data de encerramento"),
              [](const Tipo1& r) { return r.indFimAtiv == QLatin1String("1") ? dataD(r.dataFimAtiv)
                                                                               : QStringLiteral("00000000"); }),
    F1::N(344, 14, QStringLiteral("CNPJ da contribuição associativa"), &Tipo1::cnpjContriAssoc),
    F1::N(358, 9, QStringLiteral("Valor da contribuição associativa"),
          [](const Tipo1& r) { return centavos(r.valorContriAssoc); }),
    F1::N(367, 14, QStringLiteral("CNPJ da contribuição sindical"), &Tipo1::cnpjContriSind),
    F1::N(381, 9, QStringLiteral("Valor da contribuição sindical"),
          [](const Tipo1& r) { return centavos(r.valorContriSind); }),
    F1::N(390, 14, QStringLiteral("CNPJ da contribuição assistencial"), &Tipo1::cnpjContriAssis),
    F1::N(404, 9, QStringLiteral("Valor da contribuição assistencial"),
          [](const Tipo1& r) { return centavos(r.valorContriAssis); }),
    F1::N(413, 14, QStringLiteral("CNPJ da contribuição confederativa"), &Tipo1::cnpjContriConf),
    F1::N(427, 9, QStringLiteral("Valor da contribuição confederativa"),
          [](const Tipo1& r) { return centavos(r.valorContriConf); }),
    F1::literal(436, "1"),
    F1::literal(437, "2"),
    F1::literal(438, "00000000000000"),
    F1::literal(452, "2"),
    F1::A(453, 2, QStringLiteral("Tipo de sistema de ponto"), &Tipo1::tipoPonto),
    F1::blanks(455, 97),
});

using F2 = textfile::Fields<Tipo2>;

textfile::Field<Tipo2> mes(int i)
{
    static const char* const nomes[] = {"Janeiro", "Fevereiro", "Março", "Abril", "Maio", "Junho", "Julho",
                                        "Agosto", "Setembro", "Outubro", "Novembro", "Dezembro"};
    return F2::N(163 + 9 * i, 9, QStringLiteral("Remuneração de ") + QString::fromUtf8(nomes[i]),
                 [i](const Tipo2& r) { return centavos(r.meses[std::size_t(i)]); });
}

textfile::Field<Tipo2> horas(int i)
{
    return F2::N(503 + 3 * i, 3, QStringLiteral("Horas extras do mês %1").arg(i + 1),
                 [i](const Tipo2& r) { return num(r.horasExtras[std::size_t(i)]); });
}

std::vector<textfile::Field<Tipo2>> camposTipo2()
{
    std::vector<textfile::Field<Tipo2>> c = {
        F2::N(1, 6, QStringLiteral("Sequência"), &Tipo2::seqArq),
        F2::N(7, 14, QStringLiteral("CNPJ"), &Tipo2::inscEnt),
        F2::A(21, 2, QStringLiteral("Indicador de subarquivo"), &Tipo2::indSubArq),
        F2::literal(23, "2"),
        F2::N(24, 11, QStringLiteral("PIS/PASEP"), &Tipo2::pisPasep, 11),
        F2::A(35, 52, QStringLiteral("Nome"), &Tipo2::nomeEmp, 52),
        F2::exact(87, 8, QStringLiteral("Data de nascimento"), [](const Tipo2& r) { return dataD(r.dataNasc); }),
        F2::N(95, 2, QStringLiteral("Nacionalidade"), &Tipo2::codNac, 2),
        F2::N(97, 4, QStringLiteral("Ano de chegada"), &Tipo2::anoChegada, 4),
        F2::N(101, 2, QStringLiteral("Grau de instrução"), &Tipo2::grauInstr, 2),
        F2::N(103, 11, QStringLiteral("CPF"), &Tipo2::cpf, 11),
        F2::N(114, 8, QStringLiteral("CTPS"), &Tipo2::ctps, 8),
        F2::N(122, 5, QStringLiteral("Série da CTPS"), &Tipo2::serieCtps, 5),
        F2::exact(127, 8, QStringLiteral("Data de admissão"), [](const Tipo2& r) { return dataD(r.dataAdmim); }),
        F2::N(135, 2, QStringLiteral("Tipo de admissão"), &Tipo2::tAdmim, 2),
        F2::N(137, 9, QStringLiteral("Salário contratual"), [](const Tipo2& r) { return centavos(r.salContrat); }),
        F2::N(146, 1, QStringLiteral("Tipo de salário"), &Tipo2::tTrab, 1),
        F2::N(147, 2, QStringLiteral("Horas semanais"), &Tipo2::horasSemana, 2),
        F2::N(149, 6, QStringLiteral("CBO"), &Tipo2::cbo, 6),
        F2::N(155, 2, QStringLiteral("Vínculo"), &Tipo2::vinculo, 2),
        F2::N(157, 2, QStringLiteral("Código de desligamento"),
              [](const Tipo2& r) {
                  return r.dataDeslig.isValid() && r.codDeslig.isEmpty() ? QStringLiteral("12") : r.codDeslig;
              },
              2),
        F2::exact(159, 4, QStringLiteral("Data de desligamento"),
                  [](const Tipo2& r) {
                      return r.dataDeslig.isValid() ? r.dataDeslig.toString(QStringLiteral("ddMM"))
                                                    : QStringLiteral("0000");
                  }),
    };
    for (int i = 0; i < 12; ++i)
        c.push_back(mes(i));
    const std::vector<textfile::Field<Tipo2>> resto = {
        F2::N(271, 9, QStringLiteral("Adiantamento do 13º salário"),
              [](const Tipo2& r) { return centavos(r.pp13Salario); }),
        F2::N(280, 2, QStringLiteral("Mês do adiantamento do 13º"), &Tipo2::mesPp13Salario),
        F2::N(282, 9, QStringLiteral("13º salário final"), [](const Tipo2& r) { return centavos(r.pf13Salario); }),
        F2::N(291, 2, QStringLiteral("Mês do 13º final"), &Tipo2::mesPf13Salario),
        F2::A(293, 1, QStringLiteral("Raça/cor"), &Tipo2::raca, 1),
        F2::literal(294, "2"),
        F2::A(295, 1, QStringLiteral("Deficiência"), &Tipo2::defFis, 1),
        F2::zerosRight(296, 1, QStringLiteral("Alvará de menor"), &Tipo2::alvaraMenor, 1),
        F2::N(297, 9, QStringLiteral("Aviso prévio"), [](const Tipo2& r) { return centavos(r.avisoPrevio); }),
        F2::A(306, 1, QStringLiteral("Sexo"), &Tipo2::sexo),
        F2::N(307, 2, QStringLiteral("Código do 1º afastamento"), &Tipo2::cod1Afast, 2),
        F2::N(309, 4, QStringLiteral("Início do 1º afastamento"), &Tipo2::dataIni1Afast, 4),
        F2::N(313, 4, QStringLiteral("Fim do 1º afastamento"), &Tipo2::dataFim1Afast, 4),
        F2::N(317, 2, QStringLiteral("Código do 2º afastamento"), &Tipo2::cod2Afast, 2),
        F2::N(319, 4, QStringLiteral("Início do 2º afastamento"), &Tipo2::dataIni2Afast),
        F2::N(323, 4, QStringLiteral("Fim do 2º afastamento"), &Tipo2::dataFim2Afast),
        F2::N(327, 2, QStringLiteral("Código do 3º afastamento"), &Tipo2::cod3Afast),
        F2::N(329, 4, QStringLiteral("Início do 3º afastamento"), &Tipo2::dataIni3Afast),
        F2::N(333, 4, QStringLiteral("Fim do 3º afastamento"), &Tipo2::dataFim3Afast),
        F2::N(337, 3, QStringLiteral("Dias de afastamento"), [](const Tipo2& r) { return num(r.qtdeDiasAfast); }),
        F2::N(340, 8, QStringLiteral("Férias indenizadas"), [](const Tipo2& r) { return centavos(r.totalFerias); }),
        F2::N(348, 8, QStringLiteral("Banco de horas"), [](const Tipo2& r) { return centavos(r.bancoDeHoras); }),
        F2::N(356, 2, QStringLiteral("Meses do banco de horas"),
              [](const Tipo2& r) { return num(r.bancoDeHorasQtdeComp); }),
        F2::N(358, 8, QStringLiteral("Dissídio coletivo"), [](const Tipo2& r) { return centavos(r.dissidioColetivo); }),
        F2::N(366, 2, QStringLiteral("Meses do dissídio coletivo"),
              [](const Tipo2& r) { return num(r.dissidioColetivoQtdeComp); }),
        F2::N(368, 8, QStringLiteral("Gratificações"), [](const Tipo2& r) { return centavos(r.gratificacoes); }),
        F2::N(376, 2, QStringLiteral("Meses das gratificações"),
              [](const Tipo2& r) { return num(r.gratificacoesQtdeComp); }),
        F2::N(378, 8, QStringLiteral("Multa rescisória"), [](const Tipo2& r) { return centavos(r.multaRecisoria); }),
        F2::N(386, 14, QStringLiteral("CNPJ da 1ª contribuição associativa"), &Tipo2::cnpj1Assoc),
        F2::N(400, 8, QStringLiteral("Valor da 1ª contribuição associativa"),
              [](const Tipo2& r) { return centavos(r.valor1Assoc); }),
        F2::N(408, 14, QStringLiteral("CNPJ da 2ª contribuição associativa"), &Tipo2::cnpj2Assoc),
        F2::N(422, 8, QStringLiteral("Valor da 2ª contribuição associativa"),
              [](const Tipo2& r) { return centavos(r.valor2Assoc); }),
        F2::N(430, 14, QStringLiteral("CNPJ da contribuição sindical"), &Tipo2::cnpj3Assoc),
        F2::N(444, 8, QStringLiteral("Valor da contribuição sindical"),
              [](const Tipo2& r) { return centavos(r.valor3Assoc); }),
        F2::N(452, 14, QStringLiteral("CNPJ da contribuição assistencial"), &Tipo2::cnpjAssis),
        F2::N(466, 8, QStringLiteral("Valor da contribuição assistencial"),
              [](const Tipo2& r) { return centavos(r.valorAssis); }),
        F2::N(474, 14, QStringLiteral("CNPJ da contribuição confederativa"), &Tipo2::cnpjConf),
        F2::N(488, 8, QStringLiteral("Valor da contribuição confederativa"),
              [](const Tipo2& r) { return centavos(r.valorConf); }),
        F2::N(496, 7, QStringLiteral("Município"), &Tipo2::codIbge, 7),
    };
    c.insert(c.end(), resto.begin(), resto.end());
    for (int i = 0; i < 12; ++i)
        c.push_back(horas(i));
    c.push_back(F2::zerosRight(539, 1, QStringLiteral("Sindicalizado"), &Tipo2::filSind));
    c.push_back(F2::literal(540, "2222"));
    c.push_back(F2::blanks(544, 8));
    return c;
}

const textfile::Layout<Tipo2> kTipo2(QStringLiteral("RAIS tipo 2"), kTamanhoLinha, camposTipo2());

using F9 = textfile::Fields<Tipo9>;
const textfile::Layout<Tipo9> kTipo9(QStringLiteral("RAIS tipo 9"), kTamanhoLinha, {
    F9::N(1, 6, QStringLiteral("Sequência"), [](const Tipo9& r) { return num(r.seqArq); }),
    F9::N(7, 14, QStringLiteral("CNPJ"), &Tipo9::cnpj),
    F9::A(21, 2, QStringLiteral("Indicador de subarquivo"), &Tipo9::indSubArq),
    F9::literal(23, "9"),
    F9::N(24, 6, QStringLiteral("Quantidade de registros tipo 1"), [](const Tipo9& r) { return num(r.qtdeT1); }),
    F9::N(30, 6, QStringLiteral("Quantidade de registros tipo 2"), [](const Tipo9& r) { return num(r.qtdeT2); }),
    F9::blanks(36, 516),
});

} // namespace rais_registros

QString tipo0(const Tipo0& r, Cortes* cortes)
{
    return rais_registros::linha(rais_registros::kTipo0, r, cortes);
}

QString tipo1(const Tipo1& r, Cortes* cortes)
{
    return rais_registros::linha(rais_registros::kTipo1, r, cortes);
}

QString tipo2(const Tipo2& r, Cortes* cortes)
{
    return rais_registros::linha(rais_registros::kTipo2, r, cortes);
}

QString tipo9(const Tipo9& r, Cortes* cortes)
{
    return rais_registros::linha(rais_registros::kTipo9, r, cortes);
}

QString racaRais(const QString& racaCor)
{
    const QString r = racaCor.trimmed();
    if (r.isEmpty())
        return QStringLiteral("9");
    static const QHash<QString, QString> mapa = {{QStringLiteral("1"), QStringLiteral("2")},
                                                 {QStringLiteral("2"), QStringLiteral("4")},
                                                 {QStringLiteral("3"), QStringLiteral("6")},
                                                 {QStringLiteral("4"), QStringLiteral("8")},
                                                 {QStringLiteral("5"), QStringLiteral("1")}};
    return mapa.value(r);
}

QString grauInstrucaoRais(const QString& grauInstrucao)
{
    const QString g = grauInstrucao.left(2);
    bool ok = false;
    const int n = g.toInt(&ok);
    if (!ok || g.size() != 2 || n < 1 || n > 12)
        return {};
    return QString::number(std::min(n, 9));
}

bool codigoDesligamentoRais(int codigo)
{
    static const int validos[] = {10, 11, 12, 20, 21, 30, 31, 40, 50, 60, 62, 63, 64, 70, 76, 78, 80};
    return std::find(std::begin(validos), std::end(validos), codigo) != std::end(validos);
}

} // namespace federal::rais
