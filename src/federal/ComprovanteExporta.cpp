#include "federal/ComprovanteExporta.h"

#include "data/FuncaoGeral.h"
#include "platform/textfile/Writer.h"

#include <QHash>
#include <QSet>

#include <vector>

namespace federal {

namespace comprovante_detail {

using sys::Currency;
using Params = std::vector<std::pair<QString, db::Value>>;

db::Query abrir(db::Transaction& tx, const QString& sql, const Params& params)
{
    db::Query q(tx, sql);
    for (const auto& [nome, valor] : params)
        if (q.hasParameter(nome))
            q.bind(nome, valor);
    q.execute();
    return q;
}

// Cut to `largura` and blank-filled.
QString campo(const QString& texto, int largura)
{
    return FuncaoGeral::PadRightChar(texto.left(largura), QLatin1Char(' '), largura);
}

struct Valores
{
    Currency tributavel, previdencia, pensao, irrf, decimo;
    QString lotacao, orgao;
};

struct Comprovante
{
    QString cpf, matricula, nome, endereco, bairro, municipio, uf, cep;
};

// The list as ":E0, :E1, ..." with its bound values.
QString listaEventos(const QStringList& eventos, Params& params)
{
    QStringList nomes;
    for (int i = 0; i < eventos.size(); ++i) {
        bool ok = false;
        const qint64 n = eventos[i].trimmed().toLongLong(&ok);
        if (!ok)
            throw textfile::Error(QStringLiteral("O evento \"%1\" da lista de pensões não é um código válido.")
                                      .arg(eventos[i]));
        const QString nome = QStringLiteral("E%1").arg(i);
        nomes << QLatin1Char(':') + nome;
        params.emplace_back(nome, n);
    }
    return nomes.join(QStringLiteral(", "));
}

const char* const kIsentos[] = {
    "01. Parcela isenta dos proventos de aposentadoria, reserva, reforma e pensão (65 anos ou mais)",
    "02. Diárias e ajudas de custo",
    "03. Pensão, proventos de aposentadoria ou reforma por moléstia grave e aposentadoria ou reforma por acidente em "
    "serviço",
    "04. Lucro e dividendo apurado a partir de 1996 pago por PJ (lucro real, presumido ou arbitrado)",
    "05. Valores pagos ao titular ou sócio de microempresa ou empresa de pequeno porte, exceto pro-labore, aluguéis ou "
    "serviços prestados",
    "06. Indenizações por rescisão de contrato de trabalho, inclusive a título de PDV, e acidente de trabalho",
    "07. Outros (especificar):",
};

} // namespace comprovante_detail

QString linhaValorComprovante(const QString& tipo, const QString& descricao, sys::Currency valor)
{
    return tipo + comprovante_detail::campo(descricao, 67)
           + FuncaoGeral::PadleftChar(QString::number(valor.raw() / (sys::Currency::Scale / 100)), QLatin1Char('0'), 8);
}

ResultadoComprovante exportaComprovanteIR(db::Transaction& tx, const ParametrosComprovante& p,
                                          const ProgressoComprovante& progresso)
{
    using namespace comprovante_detail;
    if (p.ano.trimmed().isEmpty())
        throw textfile::Error(QStringLiteral("Informe o ano base."));
    if (p.caminho.trimmed().isEmpty())
        throw textfile::Error(QStringLiteral("Informe o caminho do arquivo."));

    Params eventos;
    const QString lista = listaEventos(p.pensoes, eventos);

    // CPFs whose taxable credits of the year reach 6,000.00 (every bond and class).
    QSet<QString> acimaLimite;
    if (!p.soIrrf) {
        db::Query q = abrir(tx,
                            QStringLiteral("SELECT P.CPF FROM FOLHA F JOIN FUNCIONARIO P ON P.MATRICULA = F.CD_FUNCIONA "
                                           "JOIN PROVENTOS PR ON PR.CODIGO = F.CD_PROVENTO "
                                           "WHERE F.ANO_REF = :ANO AND PR.IR = 'S' "
                                           "GROUP BY P.CPF HAVING SUM(F.VL_TOTAL_PRO) >= 6000"),
                            {{QStringLiteral("ANO"), p.ano}});
        while (q.next())
            acimaLimite.insert(q.value(0).toString());
    }

    struct Classe
    {
        int codigo;
        QString id, descricao;
    };
    std::vector<Classe> classes;
    {
        db::Query q = abrir(tx, QStringLiteral("SELECT CODIGO, ID_VINC_DIRF, DESCRICAO FROM VINCULOS_DIRF "
                                               "ORDER BY ID_VINC_DIRF"), {});
        while (q.next())
            classes.push_back({int(q.value(0).toInt()), q.value(1).toString(), q.value(2).toString()});
    }

    ResultadoComprovante r;
    r.arquivo = p.caminho;
    textfile::Output saida;
    textfile::Writer& w = saida.open(p.caminho);
    const QString data = campo((p.hoje.isValid() ? p.hoje : QDate::currentDate()).toString(QStringLiteral("dd/MM/yyyy")),
                               30);
    const QString fechamento = QStringLiteral("05") + QString(100, u' ');

    for (const Classe& c : classes) {
        const Params base{{QStringLiteral("ANO"), p.ano}, {QStringLiteral("CLASSE"), c.codigo}};
        const QString deClasse = QStringLiteral(
            "FROM FOLHA F JOIN VINCULOS_FUNCIONARIO VF ON VF.MATRICULA = F.MATRICULA "
            "JOIN VINCULOS V ON V.CODIGO = VF.VINCULO JOIN PROVENTOS PR ON PR.CODIGO = F.CD_PROVENTO ");

        // The statements: one per bond of a person with a municipality.
        std::vector<Comprovante> lista1;
        {
            db::Query q = abrir(
                tx,
                QStringLiteral("SELECT P.CPF, VF.MATRICULA, P.NOME, P.RUA, P.NRUA, P.BAIRRO, M.NOME_MUNICIPIO, M.COD_UF, "
                               "P.CEP, MAX(CASE WHEN PR.CPROV = 'IR' THEN 1 ELSE 0 END) ")
                    + deClasse
                    + QStringLiteral(
                        "JOIN FUNCIONARIO P ON P.MATRICULA = VF.CD_FUNCIONA JOIN MUNICIPIO M ON M.COD_IBGE = P.COD_IBGE "
                        "JOIN ORGAO O ON O.CODIGO = F.CD_ORGAO "
                        "WHERE F.ANO_REF = :ANO AND V.VINCULO_DIRF = :CLASSE "
                        "GROUP BY P.CPF, VF.MATRICULA, P.NOME, P.DATANASC, P.CEP, P.RUA, P.NRUA, P.BAIRRO, "
                        "M.NOME_MUNICIPIO, M.COD_UF, VF.APOSENTADO ORDER BY P.CPF, VF.MATRICULA"),
                base);
            while (q.next()) {
                const QString cpf = q.value(0).toString();
                if (q.value(9).toInt() == 0 && !acimaLimite.contains(cpf))
                    continue;
                Comprovante cp;
                cp.cpf = cpf;
                cp.matricula = q.value(1).toString();
                cp.nome = q.value(2).toString();
                if (!q.value(3).isNull() && !q.value(4).isNull())
                    cp.endereco = q.value(3).toString() + QLatin1Char(',') + q.value(4).toString();
                cp.bairro = q.value(5).toString();
                cp.municipio = q.value(6).toString();
                cp.uf = q.value(7).toString();
                cp.cep = q.value(8).toString();
                lista1.push_back(std::move(cp));
            }
        }
        if (lista1.empty())
            continue;

        // The yearly amounts of the class's bonds.
        QHash<QString, Valores> valores;
        {
            Params params = base;
            QString tribExtra, pensao = QStringLiteral("0");
            if (!lista.isEmpty()) {
                params.insert(params.end(), eventos.begin(), eventos.end());
                tribExtra = QStringLiteral(" AND F.CD_PROVENTO NOT IN (") + lista + QLatin1Char(')');
                pensao = QStringLiteral("CASE WHEN F.CD_PROVENTO IN (") + lista
                         + QStringLiteral(") THEN F.VL_TOTAL_DSP ELSE 0 END");
            }
            db::Query q = abrir(
                tx,
                QStringLiteral("SELECT F.MATRICULA, "
                               "SUM(CASE WHEN F.TIPOFOLHA IN ('N', 'C', 'O') AND PR.IR = 'S' "
                               "AND PR.CPROV NOT IN ('IN', 'PE', 'PM', 'IR')")
                    + tribExtra
                    + QStringLiteral(" THEN F.VL_TOTAL_PRO - F.VL_TOTAL_DSP ELSE 0 END), "
                                     "SUM(CASE WHEN F.TIPOFOLHA NOT IN ('A', 'F', 'P') AND PR.CPROV IN ('IN', 'PM') "
                                     "THEN F.VL_TOTAL_DSP ELSE 0 END), SUM(")
                    + pensao
                    + QStringLiteral("), SUM(CASE WHEN PR.CPROV = 'IR' THEN F.VL_TOTAL_DSP ELSE 0 END), "
                                     "SUM(CASE WHEN PR.CPROV = 'DS' AND F.TIPODECIMO = 'F' THEN F.VL_TOTAL_PRO ELSE 0 END) ")
                    + deClasse
                    + QStringLiteral("WHERE F.ANO_REF = :ANO AND V.VINCULO_DIRF = :CLASSE GROUP BY F.MATRICULA"),
                params);
            while (q.next()) {
                Valores& v = valores[q.value(0).toString()];
                v.tributavel = q.value(1).toCurrency();
                v.previdencia = q.value(2).toCurrency();
                v.pensao = q.value(3).toCurrency();
                v.irrf = q.value(4).toCurrency();
                v.decimo = q.value(5).toCurrency();
            }
            // Posting and organ of the first row (lowest CODIGO) of the bond's latest competence.
            db::Query u = abrir(
                tx,
                QStringLiteral("SELECT MATRICULA, LOTA, ORG FROM (SELECT F.MATRICULA, L.NOME AS LOTA, O.NOME AS ORG, "
                               "ROW_NUMBER() OVER (PARTITION BY F.MATRICULA ORDER BY F.MES_REF DESC, F.CODIGO) AS N ")
                    + deClasse
                    + QStringLiteral("LEFT JOIN LOTACAO L ON L.CODIGO = F.CD_LOTA LEFT JOIN ORGAO O ON O.CODIGO = F.CD_ORGAO "
                                     "WHERE F.ANO_REF = :ANO AND V.VINCULO_DIRF = :CLASSE) WHERE N = 1"),
                base);
            while (u.next()) {
                Valores& v = valores[u.value(0).toString()];
                v.lotacao = u.value(1).toString();
                v.orgao = u.value(2).toString();
            }
        }

        const int total = int(lista1.size());
        const QString rotulo = QStringLiteral("Gerando dados do Código de Retenção ") + c.id + QLatin1Char(' ')
                               + c.descricao + QLatin1Char('\r') + QStringLiteral("Funcionario %1 de %2");
        for (int i = 0; i < total; ++i) {
            const Comprovante& cp = lista1[std::size_t(i)];
            const Valores v = valores.value(cp.matricula);
            w.write(QStringLiteral("01") + cp.cpf + cp.matricula.mid(1, 6) + campo(cp.nome, 35) + campo(cp.endereco, 50)
                    + campo(cp.bairro, 20) + campo(cp.municipio, 20)
                    + FuncaoGeral::PadRightChar(cp.uf, QLatin1Char(' '), 2) + campo(cp.cep, 9)
                    + campo(c.descricao, 40) + data + campo(v.lotacao, 30) + campo(v.orgao, 40)
                    + campo(p.responsavel, 30) + QStringLiteral("000000"));
            const QString d02 = QStringLiteral("02");
            w.write(linhaValorComprovante(d02, QStringLiteral("01. Rendimentos tributáveis "), v.tributavel));
            w.write(linhaValorComprovante(d02, QStringLiteral("02. Contribuição previdência oficial "), v.previdencia));
            w.write(linhaValorComprovante(d02,
                                          QStringLiteral("03. Contribuição à previdência privada e ao fundo de "
                                                         "aposentadoria programada individual - Fapi "),
                                          Currency()));
            if (!p.pensoes.isEmpty())
                w.write(linhaValorComprovante(d02, QStringLiteral("04. Pensão alimentícia"), v.pensao));
            w.write(linhaValorComprovante(d02, QStringLiteral("05. Imposto de renda retido"), v.irrf));
            for (const char* d : kIsentos)
                w.write(linhaValorComprovante(QStringLiteral("03"), QString::fromUtf8(d), Currency()));
            w.write(linhaValorComprovante(QStringLiteral("04"), QStringLiteral("01. Decimo terceiro Salário"), v.decimo));
            w.write(linhaValorComprovante(QStringLiteral("04"), QStringLiteral("02. Outros"), Currency()));
            w.write(fechamento);
            ++r.comprovantes;
            if (progresso && !progresso(rotulo.arg(i + 1).arg(total), i + 1, total))
                throw textfile::Error(QStringLiteral("Exportação dos comprovantes interrompida."));
        }
    }
    saida.commit();
    return r;
}

} // namespace federal
