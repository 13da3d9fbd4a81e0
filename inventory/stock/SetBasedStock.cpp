#include "inventory/stock/SetBasedStock.h"

#include "app/common/RixCommon.h"
#include "inventory/stock/StockReturn.h"
#include "platform/db/Pipeline.h"
#include "platform/db/SqlValues.h"

#include <QHash>
#include <QSet>
#include <algorithm>
#include <map>

namespace stock {

namespace {

constexpr int CommentLength = 100; // what "InventoryReductions"."Comment" keeps

// Locks the items in ascending order of their numbers: an item's "Inventory" row, or for a
// number missing from "Inventory" an advisory lock on it (the same one StockEngine::lockItem
// takes), so that every writer of an item's layers queues behind the one before. One item has
// a statement of its own: with an array the server would plan the statement anew each time.
const QString LockItem = QStringLiteral(R"SQL(
SELECT CASE WHEN EXISTS (SELECT 1 FROM "Inventory" i WHERE i."Number" = $1::int FOR UPDATE) THEN true
            ELSE (SELECT true FROM pg_advisory_xact_lock($2::int, $1::int)) END
)SQL");
const QString LockItems = QStringLiteral(R"SQL(
SELECT count(*) FROM (SELECT n FROM unnest($1::int[]) AS n ORDER BY n) AS k
WHERE CASE WHEN EXISTS (SELECT 1 FROM "Inventory" i WHERE i."Number" = k.n FOR UPDATE) THEN true
           ELSE (SELECT true FROM pg_advisory_xact_lock($2::int, k.n)) END
)SQL");

// Takes stock away, oldest layer first. Quantities are compared and subtracted at five
// decimals, as the row-by-row rule does: a layer's stock is its "Remaining" rounded to five
// decimals (a layer whose remainder rounds to nothing is passed over), and every step of that
// rule subtracts two five-decimal quantities and rounds the difference, which is the exact
// decimal difference. So each movement covers a span of its item's cumulative demand (d0, d1],
// each open layer a span of the item's cumulative stock (s0, s1], both in exact decimals, and
// the rows a movement writes are the overlaps, in layer order, then the part beyond the stock
// as a pending row; a movement that ends exactly where a layer ends leaves nothing pending. A
// "Transfer Out" that uses up a layer it is the first to reach costs the layer's stored
// remainder, in double arithmetic as the row-by-row rule computes it.
const QString TakeAwayText = QStringLiteral(R"SQL(
WITH m AS (
  SELECT u.ord, u.item, round(u.qty::text::numeric, 5) AS q, u.type, u.cost, u.comment, u.day, u.created,
         u.type IS NOT DISTINCT FROM 'Transfer Out' AS transfer
  FROM %1 AS u(ord, item, qty, type, cost, comment, day, created)
),
d AS (
  SELECT m.*, sum(m.q) OVER w - m.q AS d0, sum(m.q) OVER w AS d1
  FROM m WINDOW w AS (PARTITION BY m.item ORDER BY m.ord ROWS UNBOUNDED PRECEDING)
),
demand AS (SELECT d.item, max(d.d1) AS total FROM d GROUP BY d.item),
s AS (
  SELECT l.*, sum(l.rr) OVER w - l.rr AS s0, sum(l.rr) OVER w AS s1, row_number() OVER w AS pos
  FROM demand CROSS JOIN LATERAL (
    SELECT r."Number" AS layer, r."Inventory Number" AS item, coalesce(r."Received", 0) AS received,
           coalesce(r."Received Cost", 0) AS layer_cost, r."Date Received" AS received_on,
           r."Remaining" AS stored, round(r."Remaining"::text::numeric, 5) AS rr
    FROM "InventoryReceipts" r WHERE r."Inventory Number" = demand.item AND r."Remaining" > 0
      AND round(r."Remaining"::text::numeric, 5) > 0
    ORDER BY r."Date Received" ASC NULLS FIRST, r."Number") AS l
  WINDOW w AS (PARTITION BY l.item ORDER BY l.received_on ASC NULLS FIRST, l.layer ROWS UNBOUNDED PRECEDING)
),
supply AS (
  SELECT demand.item, coalesce(max(s.s1), 0) AS total FROM demand LEFT JOIN s ON s.item = demand.item
  GROUP BY demand.item
),
attached AS (
  SELECT d.ord, s.pos, s.layer, d.item, least(d.d1, s.s1) - greatest(d.d0, s.s0) AS q, d.transfer, d.cost,
         s.received, s.layer_cost, min(s.pos) OVER (PARTITION BY d.ord) AS first_pos,
         d.d0 <= s.s0 AND s.s1 <= d.d1 AS whole_stored, s.stored
  FROM d JOIN s ON s.item = d.item AND s.s0 < d.d1 AND d.d0 < s.s1
),
touched AS (SELECT DISTINCT a.ord FROM attached a),
attached_rows AS (
  SELECT a.ord, a.pos, a.layer AS receipt, a.item, a.q,
         CASE WHEN a.transfer THEN
                CASE WHEN a.received = 0 THEN 0
                     ELSE round((a.layer_cost::float8
                                 * ((CASE WHEN a.whole_stored THEN a.stored ELSE a.q::float8 END) / a.received))::text::numeric,
                                4) END
              WHEN a.pos = a.first_pos THEN a.cost ELSE 0 END AS cost
  FROM attached a
),
pending_rows AS (
  SELECT d.ord, d.item, d.d1 - greatest(d.d0, st.total) AS q, CASE WHEN t.ord IS NULL THEN d.cost ELSE 0 END AS cost
  FROM d JOIN supply st ON st.item = d.item LEFT JOIN touched t ON t.ord = d.ord
  WHERE d.d1 > st.total
),
new_rows AS (
  SELECT ord, pos, receipt, item, q, cost FROM attached_rows
  UNION ALL
  SELECT ord, 9223372036854775807, 0, item, q, cost FROM pending_rows
),
inserted AS (
  INSERT INTO "InventoryReductions" ("Type", "Receipt Number", "Inventory Number", "Quantity", "Cost",
                                     "Business Day", "Comment", "Date Created")
  SELECT m.type, n.receipt, n.item, n.q::float8, n.cost, m.day, m.comment, m.created
  FROM new_rows n JOIN m ON m.ord = n.ord ORDER BY n.ord, n.pos
  RETURNING 1
),
updated AS (
  UPDATE "InventoryReceipts" r
  SET "Remaining" = CASE WHEN s.s1 <= demand.total THEN 0 ELSE (s.rr - (demand.total - s.s0))::float8 END
  FROM s JOIN demand ON demand.item = s.item
  WHERE r."Number" = s.layer AND s.s0 < demand.total
  RETURNING 1
)
SELECT a.ord, sum(a.cost)::text FROM attached_rows a JOIN m ON m.ord = a.ord WHERE m.transfer GROUP BY a.ord
UNION ALL
SELECT -1, ((SELECT count(*) FROM inserted) + (SELECT count(*) FROM updated))::text
)SQL");

// TakeAway for a single movement, written out for it: the demand is the one span (0, q], so
// the windows, groupings and joins over many movements fall away. The rules are those above.
// The layers it reaches are a prefix of the open ones, so when q is beyond the last of them it
// reached them all and their end is the stock. Being run for every movement, it is kept to few
// plan nodes: the server sets each of them up again on every run.
const QString TakeAwayOne = QStringLiteral(R"SQL(
WITH a AS (
  SELECT l.layer, l.received, l.layer_cost, l.stored, l.rr, l.s1 - l.rr AS s0, l.s1, l.pos
  FROM (SELECT r."Number" AS layer, coalesce(r."Received", 0) AS received,
               coalesce(r."Received Cost", 0) AS layer_cost, r."Remaining" AS stored,
               round(r."Remaining"::text::numeric, 5) AS rr,
               sum(round(r."Remaining"::text::numeric, 5)) OVER w AS s1, row_number() OVER w AS pos
        FROM "InventoryReceipts" r WHERE r."Inventory Number" = $2::int AND r."Remaining" > 0
          AND round(r."Remaining"::text::numeric, 5) > 0
        WINDOW w AS (ORDER BY r."Date Received" ASC NULLS FIRST, r."Number" ROWS UNBOUNDED PRECEDING)) AS l
  WHERE l.s1 - l.rr < round($3::float8::text::numeric, 5)
),
new_rows AS (
  SELECT a.pos, a.layer AS receipt, least(round($3::float8::text::numeric, 5), a.s1) - a.s0 AS q,
         CASE WHEN $4::text IS NOT DISTINCT FROM 'Transfer Out' THEN
                CASE WHEN a.received = 0 THEN 0
                     ELSE round((a.layer_cost::float8
                                 * ((CASE WHEN a.s1 <= round($3::float8::text::numeric, 5) THEN a.stored
                                          ELSE (least(round($3::float8::text::numeric, 5), a.s1) - a.s0)::float8 END)
                                    / a.received))::text::numeric, 4) END
              WHEN a.pos = 1 THEN $5::numeric ELSE 0 END AS cost
  FROM a
  UNION ALL
  SELECT 9223372036854775807, 0, round($3::float8::text::numeric, 5) - coalesce(max(a.s1), 0),
         CASE WHEN count(*) > 0 THEN 0 ELSE $5::numeric END
  FROM a HAVING round($3::float8::text::numeric, 5) > coalesce(max(a.s1), 0)
),
inserted AS (
  INSERT INTO "InventoryReductions" ("Type", "Receipt Number", "Inventory Number", "Quantity", "Cost",
                                     "Business Day", "Comment", "Date Created")
  SELECT $4::text, n.receipt, $2::int, n.q::float8, n.cost, $7::date, $6::text, $8::timestamp
  FROM new_rows n ORDER BY n.pos
),
updated AS (
  UPDATE "InventoryReceipts" r
  SET "Remaining" = CASE WHEN a.s1 <= round($3::float8::text::numeric, 5) THEN 0
                         ELSE (a.rr - (round($3::float8::text::numeric, 5) - a.s0))::float8 END
  FROM a WHERE r."Number" = a.layer
)
SELECT o.ord, o.value
FROM (SELECT count(*) AS written, count(*) FILTER (WHERE n.pos < 9223372036854775807) AS layers,
             sum(n.cost) FILTER (WHERE n.receipt <> 0) AS cost, count(*) FILTER (WHERE n.receipt <> 0) AS costed
      FROM new_rows n) AS t
CROSS JOIN LATERAL (VALUES ($1::int, CASE WHEN $4::text IS NOT DISTINCT FROM 'Transfer Out' AND t.costed > 0
                                          THEN t.cost::text END),
                           (-1, (t.written + t.layers)::text)) AS o(ord, value)
WHERE o.value IS NOT NULL
)SQL");

// The text that a stock-back movement raises instead of writing a layer of negative quantity or
// cost, followed by the item's number.
const QString NegativeLayerMark = QStringLiteral("negative stock layer for item ");

// The newest layer of an item with room to take stock back ("Remaining" < "Received") that also
// meets `after`: the newer of the newest such layer with stock left and the newest used-up one.
// Each half is read from its own partial index ("Stock Open", "Stock Used"), newest first, so a
// long history is not read. The two indexes never both hold a layer, so that a take-away, which
// moves a layer from one to the other at most once, writes an entry into only one of them.
QString newestLayerWithRoom(const QString &item, const QString &after)
{
    const QString half = QStringLiteral(R"SQL((SELECT r."Number" AS layer, r."Date Received" AS received_on,
                  r."Remaining" AS remaining, r."Received" AS received
           FROM "InventoryReceipts" r
           WHERE r."Inventory Number" = %1 AND r."Remaining" %2 0 AND r."Remaining" < r."Received"%3
           ORDER BY r."Date Received" DESC NULLS LAST, r."Number" DESC LIMIT 1))SQL");
    return QStringLiteral(R"SQL(SELECT l.layer, l.received_on, l.remaining,
           round((l.received - l.remaining)::text::numeric, 5) AS g
    FROM (%1
          UNION ALL
          %2) AS l
    ORDER BY l.received_on DESC NULLS LAST, l.layer DESC LIMIT 1)SQL")
        .arg(half.arg(item, QStringLiteral(">"), after), half.arg(item, QStringLiteral("<="), after));
}

// Puts stock back: the layers with room, newest first, each filled up to its room while
// anything is left (read one at a time, so a long history is not read), an "Overage" row for
// each; what is left becomes a new layer when the item exists. What is still to place is
// carried in double arithmetic from layer to layer, step for step as the row-by-row rule
// subtracts, so that a new layer's unrounded quantity is the same double on both engines. A
// new layer of negative quantity or cost is refused: the statement fails with NegativeLayerMark.
// %3 and %4 are the reads of the first layer with room and of the next one (newestLayerWithRoom).
const QString PutBackText = QStringLiteral(R"SQL(
WITH RECURSIVE m AS (
  SELECT u.ord, u.item, u.a, u.cost, u.comment, u.day, u.created, u.today
  FROM %1 AS u(ord, item, a, cost, comment, day, created, today)
),
walk AS (
  SELECT m.ord, m.item, m.a AS left_before, f.layer, f.received_on, f.remaining, c.p, 1 AS pos
  FROM m CROSS JOIN LATERAL (
    %3) AS f
  CROSS JOIN LATERAL (SELECT CASE WHEN f.g > 0 THEN least(f.g, round(m.a::text::numeric, 5)) ELSE 0 END AS p) AS c
  UNION ALL
  SELECT w.ord, w.item, w.left_before - w.p::float8, f.layer, f.received_on, f.remaining, c.p, w.pos + 1
  FROM walk w CROSS JOIN LATERAL (
    %4) AS f
  CROSS JOIN LATERAL (
    SELECT CASE WHEN f.g > 0 THEN least(f.g, round((w.left_before - w.p::float8)::text::numeric, 5)) ELSE 0 END AS p) AS c
  WHERE round((w.left_before - w.p::float8)::text::numeric, 5) > 0
),
placed AS (SELECT w.* FROM walk w WHERE w.p > 0),
updated AS (
  UPDATE "InventoryReceipts" r SET "Remaining" = round((p.remaining + p.p::float8)::text::numeric, 5)::float8
  FROM placed p WHERE r."Number" = p.layer
  RETURNING 1
),
overage AS (
  INSERT INTO "InventoryReductions" ("Type", "Receipt Number", "Inventory Number", "Quantity", "Cost",
                                     "Business Day", "Comment", "Date Created")
  SELECT 'Overage', p.layer, p.item, (-p.p)::float8, m.cost, m.day, m.comment, m.created
  FROM placed p JOIN m ON m.ord = p.ord ORDER BY p.ord, p.pos
  RETURNING 1
),
left_after AS (
  SELECT DISTINCT ON (w.ord) w.ord, w.left_before - w.p::float8 AS left_over FROM walk w ORDER BY w.ord, w.pos DESC
),
rest AS (
  SELECT m.*, coalesce(la.left_over, m.a) AS left_over,
         EXISTS (SELECT 1 FROM "InventoryReceipts" r WHERE r."Inventory Number" = m.item) AS has_layers,
         coalesce(i."Case Cost", 0)::float8 AS case_cost, coalesce(i."Package Size", 0) AS package_size,
         coalesce(i."Usable Quantity", 0) AS usable
  FROM m JOIN "Inventory" i ON i."Number" = m.item LEFT JOIN left_after la ON la.ord = m.ord
),
new_layers AS (
  INSERT INTO "InventoryReceipts" ("Inventory Number", "Purchase Order Number", "Received Cost", "Received",
                                   "Remaining", "Vendor", "Date Received", "Date Modified", "Date Created")
  SELECT r.item, 0,
         CASE WHEN v.cost >= 0 AND r.left_over >= 0 THEN v.cost
              ELSE ('%2' || r.item)::numeric END,
         r.left_over,
         CASE WHEN r.has_layers THEN r.left_over ELSE round(r.left_over::text::numeric, 5)::float8 END,
         '', CASE WHEN r.has_layers THEN r.today ELSE r.day END, r.created, r.created
  FROM rest r CROSS JOIN LATERAL (
    SELECT round(((CASE WHEN r.package_size = 0 OR r.usable = 0 THEN 0
                        ELSE r.case_cost / r.package_size / r.usable END) * r.left_over)::text::numeric, 4) AS cost) AS v
  WHERE round(r.left_over::text::numeric, 5) > 0 ORDER BY r.ord
  RETURNING 1
)
SELECT ((SELECT count(*) FROM updated) + (SELECT count(*) FROM overage) + (SELECT count(*) FROM new_layers))::text
)SQL");

// Attaches each item's pending reductions to its open layers in the item's layer order, both
// quantities taken at five decimals. The walk takes one piece of a reduction per step: the
// whole reduction while the layer has more than it, else the layer's remainder, the rest (when
// there is any) becoming a new reduction that queues behind the others of its business day. Every step leaves a state
// row ('S'), the piece it attached
// ('A') and, when it leaves a layer, the layer's new remainder ('L').
const QString AllocateText = QStringLiteral(R"SQL(
WITH RECURSIVE requested AS (
  SELECT u.item, u.by_day, u.ord FROM %1 AS u(item, by_day, ord)
),
layers AS (
  SELECT q.item, l.numbers, l.remaining
  FROM requested q CROSS JOIN LATERAL (
    SELECT array_agg(r."Number" ORDER BY CASE WHEN q.by_day THEN r."Date Received" END ASC NULLS FIRST, r."Number")
             AS numbers,
           array_agg(round(r."Remaining"::text::numeric, 5)::float8
                     ORDER BY CASE WHEN q.by_day THEN r."Date Received" END ASC NULLS FIRST, r."Number") AS remaining
    FROM "InventoryReceipts" r WHERE r."Inventory Number" = q.item AND r."Remaining" > 0
      AND round(r."Remaining"::text::numeric, 5) > 0) AS l
  WHERE l.numbers IS NOT NULL
),
waiting AS (
  SELECT q.item, w.sources, w.quantities, w.days
  FROM requested q CROSS JOIN LATERAL (
    SELECT array_agg(p."Number" ORDER BY p."Business Day" ASC NULLS FIRST, p."Number") AS sources,
           array_agg(round(p."Quantity"::text::numeric, 5)::float8 ORDER BY p."Business Day" ASC NULLS FIRST, p."Number")
             AS quantities,
           array_agg(coalesce(p."Business Day", '-infinity'::date) ORDER BY p."Business Day" ASC NULLS FIRST,
                     p."Number") AS days
    FROM "InventoryReductions" p WHERE p."Inventory Number" = q.item AND p."Receipt Number" = 0) AS w
  WHERE w.sources IS NOT NULL
),
walk AS (
  SELECT 'S'::text AS kind, l.item, 0 AS step, l.numbers, l.remaining, w.sources, w.quantities, w.days,
         array(SELECT generate_series(1, cardinality(w.sources))) AS queue, cardinality(w.sources) AS originals,
         1 AS j, l.remaining[1] AS p, NULL::int AS elem, NULL::bigint AS layer, NULL::float8 AS quantity
  FROM layers l JOIN waiting w ON w.item = l.item
  UNION ALL
  SELECT o.kind, w.item, w.step + 1, o.numbers, o.remaining, o.sources, o.quantities, o.days, o.queue, w.originals,
         o.j, o.p, o.elem, o.layer, o.quantity
  FROM walk w
  CROSS JOIN LATERAL (SELECT w.queue[1] AS head, w.quantities[w.queue[1]] AS x, w.days[w.queue[1]] AS day,
                             w.queue[2:] AS rest) AS h
  CROSS JOIN LATERAL (SELECT h.x >= w.p AS split, round((w.p - h.x)::text::numeric, 5)::float8 AS left_in_layer,
                             round((h.x - w.p)::text::numeric, 5)::float8 AS rest_of_split,
                             (SELECT count(*) FROM unnest(h.rest) AS e WHERE w.days[e] <= h.day)::int AS behind) AS c
  CROSS JOIN LATERAL (SELECT c.split OR c.left_in_layer <= 0 AS leaves,
                             c.split AND c.rest_of_split > 0 AS copied) AS e
  CROSS JOIN LATERAL (VALUES
    ('S', w.numbers, w.remaining,
     CASE WHEN e.copied THEN w.sources || w.sources[h.head] ELSE w.sources END,
     CASE WHEN e.copied THEN w.quantities || c.rest_of_split ELSE w.quantities END,
     CASE WHEN e.copied THEN w.days || h.day ELSE w.days END,
     CASE WHEN e.copied THEN h.rest[1:c.behind] || (cardinality(w.sources) + 1) || h.rest[c.behind + 1:]
          ELSE h.rest END,
     CASE WHEN e.leaves THEN w.j + 1 ELSE w.j END,
     CASE WHEN e.leaves THEN w.remaining[w.j + 1] ELSE c.left_in_layer END,
     NULL::int, NULL::bigint, NULL::float8),
    ('A', NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, h.head, w.numbers[w.j], CASE WHEN c.split THEN w.p ELSE h.x END),
    ('L', NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, w.numbers[w.j],
     CASE WHEN c.split THEN 0 ELSE c.left_in_layer END)
  ) AS o(kind, numbers, remaining, sources, quantities, days, queue, j, p, elem, layer, quantity)
  WHERE w.kind = 'S' AND cardinality(w.queue) > 0 AND w.j <= cardinality(w.numbers)
    AND (o.kind <> 'L' OR e.leaves OR cardinality(h.rest) = 0)
),
last_state AS (SELECT DISTINCT ON (item) * FROM walk WHERE kind = 'S' ORDER BY item, step DESC),
assigned AS (SELECT item, elem, layer, quantity FROM walk WHERE kind = 'A'),
attached AS (
  UPDATE "InventoryReductions" t SET "Receipt Number" = a.layer, "Quantity" = a.quantity
  FROM assigned a JOIN last_state f ON f.item = a.item
  WHERE a.elem <= f.originals AND t."Number" = f.sources[a.elem]
  RETURNING 1
),
copies AS (
  SELECT f.item, e.elem, f.sources[e.elem] AS source, coalesce(a.layer, 0) AS receipt,
         coalesce(a.quantity, f.quantities[e.elem]) AS quantity
  FROM last_state f CROSS JOIN LATERAL generate_series(f.originals + 1, cardinality(f.sources)) AS e(elem)
  LEFT JOIN assigned a ON a.item = f.item AND a.elem = e.elem
),
inserted AS (
  INSERT INTO "InventoryReductions" ("Type", "Receipt Number", "Inventory Number", "Quantity", "Cost",
                                     "Business Day", "Comment", "Date Created")
  SELECT t."Type", c.receipt, t."Inventory Number", c.quantity, t."Cost", t."Business Day", t."Comment",
         t."Date Created"
  FROM copies c JOIN "InventoryReductions" t ON t."Number" = c.source JOIN requested q ON q.item = c.item
  ORDER BY q.ord, c.elem
  RETURNING 1
),
emptied AS (
  UPDATE "InventoryReceipts" r SET "Remaining" = w.quantity FROM walk w WHERE w.kind = 'L' AND r."Number" = w.layer
  RETURNING 1
)
SELECT ((SELECT count(*) FROM attached) + (SELECT count(*) FROM inserted) + (SELECT count(*) FROM emptied))::text
)SQL");

// Writes received layers, in the order given, and answers their numbers in that order (the
// numbers are taken as the rows are inserted, one after another).
const QString ReceiveText = QStringLiteral(R"SQL(
WITH inserted AS (
  INSERT INTO "InventoryReceipts" ("Inventory Number", "Product Code", "Purchase Order Number", "Received Cost",
                                   "Received", "Remaining", "Vendor", "Date Received", "Date Modified", "Date Created")
  SELECT u.item, u.code, u.line, u.cost, u.received, u.remaining, u.vendor, u.day, u.created, u.created
  FROM %1 AS u(ord, item, code, line, cost, received, remaining, vendor, day, created)
  ORDER BY u.ord
  RETURNING "Number"
)
SELECT "Number" FROM inserted ORDER BY "Number"
)SQL");

// The statements of a return to the vendor, as StockMovement writes them row by row: the paid
// layer with what earlier returns took from it, what was taken from it newest first, and the
// writes of the return's plan. The layer is read locked, the one read of the engine that does
// not write what it reads: so it waits for a starting count that holds the stock tables, and
// then finds the layer gone instead of planning the return on a layer about to be deleted.
const QString ReturnedLayerOf = QStringLiteral(R"SQL(
SELECT r."Received", r."Remaining", r."Received Cost",
       coalesce((SELECT sum(t."Quantity") FROM "InventoryReductions" t
                 WHERE t."Inventory Number" = $1::int AND t."Type" = 'Return' AND t."Receipt Number" = r."Number"), 0)
FROM "InventoryReceipts" r
WHERE r."Number" = $2::bigint AND r."Inventory Number" = $1::int AND r."Received Cost" > 0 AND r."Received" > 0
FOR UPDATE OF r
)SQL");
const QString LayerConsumptionOf = QStringLiteral(R"SQL(
SELECT t."Number", t."Quantity" FROM "InventoryReductions" t
WHERE t."Receipt Number" = $1::bigint AND t."Inventory Number" = $2::int AND t."Type" <> 'Return'
  AND t."Type" <> 'Overage' AND t."Quantity" > 0
ORDER BY t."Number" DESC
)SQL");
const QString DetachReductions
    = QStringLiteral(R"(UPDATE "InventoryReductions" SET "Receipt Number" = 0 WHERE "Number" = ANY($1::bigint[]))");
const QString KeepPartOfReduction
    = QStringLiteral(R"(UPDATE "InventoryReductions" SET "Quantity" = $1::float8 WHERE "Number" = $2::bigint)");
const QString CopyWaitingPart = QStringLiteral(R"SQL(
INSERT INTO "InventoryReductions" ("Type", "Receipt Number", "Inventory Number", "Quantity", "Cost", "Business Day",
                                   "Comment", "Date Created")
SELECT "Type", 0, "Inventory Number", $1::float8, 0, "Business Day", "Comment", "Date Created"
FROM "InventoryReductions" WHERE "Number" = $2::bigint
)SQL");
const QString ReturnLayer = QStringLiteral(
    R"(UPDATE "InventoryReceipts" SET "Remaining" = $1::float8, "Date Modified" = $2::timestamp WHERE "Number" = $3::bigint)");
const QString InsertReturn = QStringLiteral(R"SQL(
INSERT INTO "InventoryReductions" ("Type", "Receipt Number", "Inventory Number", "Quantity", "Cost", "Business Day",
                                   "Comment", "Date Created")
VALUES ('Return', $1::bigint, $2::int, $3::float8, $4::numeric, $5::date, '', $6::timestamp)
)SQL");

// Each statement reads its movements from one parameter per column: arrays for many rows, the
// values themselves for one (then the server plans the statement once and keeps the plan; with
// arrays it plans it anew for each batch, which a batch can afford and a single movement not).
struct Statement
{
    QString many;
    QString one;
};

Statement statement(const QString &text, const QString &arrays, const QString &values)
{
    return { text.arg(arrays), text.arg(values) };
}

const QString TakeAway = TakeAwayText.arg(
    QStringLiteral("unnest($1::int[], $2::int[], $3::float8[], $4::text[], $5::numeric[], $6::text[], $7::date[], "
                   "$8::timestamp[])"));
const Statement PutBack = statement(
    PutBackText.arg(QStringLiteral("%1"), NegativeLayerMark, newestLayerWithRoom(QStringLiteral("m.item"), QString()),
        newestLayerWithRoom(QStringLiteral("w.item"), QStringLiteral(R"SQL(
             AND CASE WHEN w.received_on IS NULL THEN r."Date Received" IS NULL AND r."Number" < w.layer
                      ELSE r."Date Received" < w.received_on OR r."Date Received" IS NULL
                           OR (r."Date Received" = w.received_on AND r."Number" < w.layer) END)SQL"))),
    QStringLiteral("unnest($1::int[], $2::int[], $3::float8[], $4::numeric[], $5::text[], $6::date[], "
                   "$7::timestamp[], $8::date[])"),
    QStringLiteral("(SELECT $1::int, $2::int, $3::float8, $4::numeric, $5::text, $6::date, $7::timestamp, $8::date)"));
const Statement Receive = statement(ReceiveText,
    QStringLiteral("unnest($1::int[], $2::int[], $3::text[], $4::bigint[], $5::numeric[], $6::float8[], "
                   "$7::float8[], $8::text[], $9::date[], $10::timestamp[])"),
    QStringLiteral("(SELECT $1::int, $2::int, $3::text, $4::bigint, $5::numeric, $6::float8, $7::float8, $8::text, "
                   "$9::date, $10::timestamp)"));
const Statement Allocate = statement(AllocateText, QStringLiteral("unnest($1::int[], $2::bool[]) WITH ORDINALITY"),
    QStringLiteral("(SELECT $1::int, $2::bool, 1)"));

// A column of parameters: the array, or the one value.
QByteArray column(const std::vector<int> &values, bool one)
{
    return one ? db::pgNumber(qint64(values.front())) : db::pgArray(values);
}
QByteArray column(const std::vector<qint64> &values, bool one)
{
    return one ? db::pgNumber(values.front()) : db::pgArray(values);
}
QByteArray column(const std::vector<double> &values, bool one)
{
    return one ? db::pgNumber(values.front()) : db::pgArray(values);
}
QByteArray column(const std::vector<bool> &values, bool one)
{
    return one ? QByteArray(values.front() ? "t" : "f") : db::pgArray(values);
}
QByteArray column(const QStringList &values, bool one)
{
    if (!one)
        return db::pgArray(values);
    return values.front().isNull() ? QByteArray() : values.front().toUtf8();
}

const QString RecipeLines = QStringLiteral(R"SQL(
SELECT ri."Recipe Number", ri."Inventory Number", ri."Portion", ri."Unit of Measure", i."Weight Conversion",
       i."Conversion Unit"
FROM "RecipeItems" ri INNER JOIN "Inventory" i ON (i."Number" = ri."Inventory Number")
WHERE ri."Recipe Number" = ANY($1::int[])
ORDER BY ri."Recipe Number", ri."Number"
)SQL");

// One item's part of a movement, as the row-by-row rule would move it.
struct ItemMove
{
    int movement = 0; // index into the batch
    int item = 0;
    double quantity = 0; // five decimals when taken away; as given when put back
    QDateTime now;
    QDate businessDay;
};

struct TakeAwayArrays
{
    std::vector<int> ord, item;
    std::vector<double> quantity;
    QStringList type, cost, comment, day, created;
};

struct PutBackArrays
{
    std::vector<int> ord, item;
    std::vector<double> quantity;
    QStringList cost, comment, day, created, today;
};

QString dateText(const QDate &date)
{
    return date.isValid() ? date.toString(QStringLiteral("yyyy-MM-dd")) : QString();
}

QString stampText(const QDateTime &stamp)
{
    return stamp.isValid() ? stamp.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")) : QString();
}

void lock(db::Pipeline &pipeline, const std::vector<int> &items)
{
    const QByteArray lockClass = db::pgNumber(qint64(StockEngine::AdvisoryLockClass));
    if (items.size() == 1)
        pipeline.add(LockItem, { db::pgNumber(qint64(items.front())), lockClass });
    else
        pipeline.add(LockItems, { db::pgArray(items), lockClass });
}

Money moneyOf(const QByteArray &text)
{
    Money value;
    Money::parse(QString::fromLatin1(text), &value);
    return value;
}

// The item moves of each recipe movement of a batch (by the movement's index), its lines
// multiplied out as the row-by-row rule does; the lines are read before anything is locked.
using RecipeLineMoves = QHash<int, std::vector<std::pair<int, double>>>;

RecipeLineMoves explodeRecipes(const db::Database &db, const std::vector<Movement> &movements)
{
    RecipeLineMoves recipeLines;
    std::vector<int> recipes;
    for (const Movement &movement : movements)
        if (movement.recipe && movement.quantity != 0)
            recipes.push_back(movement.key);
    if (recipes.empty())
        return recipeLines;
    db::Pipeline read(db);
    const int lines = read.add(RecipeLines, { db::pgArray(recipes) });
    read.run();
    struct Line
    {
        int item;
        double portion;
        QString unitOfMeasure;
        double weightConversion;
        QString conversionUnit;
    };
    QHash<int, std::vector<Line>> raw;
    for (int row = 0; row < read.rowCount(lines); ++row)
        raw[read.value(lines, row, 0).toInt()].push_back({ read.value(lines, row, 1).toInt(),
            read.value(lines, row, 2).toDouble(), QString::fromUtf8(read.value(lines, row, 3)),
            read.value(lines, row, 4).toDouble(), QString::fromUtf8(read.value(lines, row, 5)) });
    for (std::size_t i = 0; i < movements.size(); ++i) {
        const Movement &movement = movements[i];
        if (!movement.recipe || movement.quantity == 0)
            continue;
        std::vector<std::pair<int, double>> expanded;
        const double n = movement.quantity;
        for (const Line &line : raw.value(movement.key)) {
            const double quantity = line.conversionUnit.isEmpty()
                ? Round5(n * line.portion)
                : Round5(
                    ConvertVolume(line.unitOfMeasure, line.conversionUnit, n * (line.portion * line.weightConversion)));
            expanded.emplace_back(line.item, quantity);
        }
        recipeLines.insert(int(i), expanded);
    }
    return recipeLines;
}

// Every item's moves in the order the row-by-row rule makes them; a move that rounds to nothing
// at five decimals moves nothing.
std::vector<ItemMove> itemMoves(
    const std::vector<Movement> &movements, const RecipeLineMoves &recipeLines, const std::vector<QDateTime> &stamps)
{
    std::vector<ItemMove> moves;
    for (std::size_t i = 0; i < movements.size(); ++i) {
        const Movement &movement = movements[i];
        const QDate day = movement.businessDay.isValid() ? movement.businessDay : stamps[i].date();
        auto add = [&](int item, double q) {
            if (Round5(q) == 0)
                return;
            moves.push_back({ int(i), item, q > 0 ? Round5(q) : q, stamps[i], day });
        };
        if (movement.recipe) {
            for (const auto &[item, quantity] : recipeLines.value(int(i)))
                if (quantity != 0)
                    add(item, quantity);
        } else if (movement.quantity != 0) {
            add(movement.key, movement.quantity);
        }
    }
    return moves;
}

// The statements' steps: an item's moves split into runs of take-aways and single put-backs;
// step k holds every item's k-th run (its take-aways in `take`, or its put-back in `put`), as
// indexes into the moves in batch order. Items do not touch each other's rows, so one statement
// serves a step's runs of all items at once.
struct Steps
{
    std::vector<std::vector<std::size_t>> take, put;
    std::vector<int> items; // ascending
};

Steps stepsOf(const std::vector<ItemMove> &moves)
{
    std::map<int, std::vector<std::size_t>> byItem;
    for (std::size_t m = 0; m < moves.size(); ++m)
        byItem[moves[m].item].push_back(m);
    Steps steps;
    for (const auto &[item, list] : byItem) {
        steps.items.push_back(item);
        std::size_t step = 0;
        for (std::size_t k = 0; k < list.size(); ++step) {
            if (steps.take.size() <= step) {
                steps.take.resize(step + 1);
                steps.put.resize(step + 1);
            }
            if (moves[list[k]].quantity > 0) {
                while (k < list.size() && moves[list[k]].quantity > 0)
                    steps.take[step].push_back(list[k++]);
            } else {
                steps.put[step].push_back(list[k++]);
            }
        }
    }
    for (std::size_t step = 0; step < steps.take.size(); ++step) {
        std::sort(steps.take[step].begin(), steps.take[step].end());
        std::sort(steps.put[step].begin(), steps.put[step].end());
    }
    return steps;
}

// Queues the take-aways of one step; answers the statement's index.
int addTakeAway(db::Pipeline &pipeline, const std::vector<std::size_t> &take, const std::vector<ItemMove> &moves,
    const std::vector<Movement> &movements)
{
    TakeAwayArrays a;
    for (std::size_t m : take) {
        const ItemMove &move = moves[m];
        const Movement &movement = movements[std::size_t(move.movement)];
        a.ord.push_back(int(m));
        a.item.push_back(move.item);
        a.quantity.push_back(move.quantity);
        a.type << movement.type;
        a.cost << movement.cost.toString();
        a.comment << (movement.comment.isNull() ? QString() : movement.comment.left(CommentLength));
        a.day << dateText(move.businessDay);
        a.created << stampText(move.now);
    }
    const bool one = take.size() == 1;
    return pipeline.add(one ? TakeAwayOne : TakeAway,
        { column(a.ord, one), column(a.item, one), column(a.quantity, one), column(a.type, one), column(a.cost, one),
            column(a.comment, one), column(a.day, one), column(a.created, one) });
}

// Queues the put-backs of one step and the allocation of their items; adds both statements'
// indexes to `statements`.
void addPutBack(db::Pipeline &pipeline, const std::vector<std::size_t> &put, const std::vector<ItemMove> &moves,
    const std::vector<Movement> &movements, std::vector<int> &statements)
{
    PutBackArrays a;
    std::vector<int> allocateItems;
    for (std::size_t m : put) {
        const ItemMove &move = moves[m];
        const Movement &movement = movements[std::size_t(move.movement)];
        a.ord.push_back(int(m));
        a.item.push_back(move.item);
        a.quantity.push_back(-move.quantity);
        a.cost << movement.cost.toString();
        a.comment << (movement.comment.isNull() ? QString() : movement.comment.left(CommentLength));
        a.day << dateText(move.businessDay);
        a.created << stampText(move.now);
        a.today << dateText(move.now.date());
        allocateItems.push_back(move.item);
    }
    const bool one = put.size() == 1;
    statements.push_back(pipeline.add(one ? PutBack.one : PutBack.many,
        { column(a.ord, one), column(a.item, one), column(a.quantity, one), column(a.cost, one), column(a.comment, one),
            column(a.day, one), column(a.created, one), column(a.today, one) }));
    statements.push_back(pipeline.add(one ? Allocate.one : Allocate.many,
        { column(allocateItems, one), column(std::vector<bool>(allocateItems.size(), true), one) }));
}

// Runs the statements; a new layer of negative quantity or cost that the put-back refused is
// reported as the engine's error for it.
void runRefusingNegativeLayers(db::Pipeline &pipeline)
{
    try {
        pipeline.run();
    } catch (const db::DbError &error) {
        const qsizetype mark = error.message().indexOf(NegativeLayerMark);
        if (mark < 0)
            throw;
        throw negativeLayerError(
            QStringView(error.message()).mid(mark + NegativeLayerMark.size()).toString().section(u'"', 0, 0).toInt());
    }
}

} // namespace

SetBasedStock::SetBasedStock(StockEngine &engine)
    : m_engine(engine)
{
}

std::vector<Money> SetBasedStock::move(const std::vector<Movement> &movements)
{
    std::vector<QDateTime> stamps;
    stamps.reserve(movements.size());
    for (std::size_t i = 0; i < movements.size(); ++i)
        stamps.push_back(m_engine.clock()());
    const RecipeLineMoves recipeLines = explodeRecipes(m_engine.database(), movements);
    const std::vector<ItemMove> moves = itemMoves(movements, recipeLines, stamps);
    std::vector<Money> transferCosts(movements.size());
    if (moves.empty())
        return transferCosts;

    const Steps steps = stepsOf(moves);
    db::Pipeline pipeline(m_engine.database());
    lock(pipeline, steps.items);
    std::vector<int> takeStatements, writeStatements;
    for (std::size_t step = 0; step < steps.take.size(); ++step) {
        if (!steps.take[step].empty())
            takeStatements.push_back(addTakeAway(pipeline, steps.take[step], moves, movements));
        if (!steps.put[step].empty())
            addPutBack(pipeline, steps.put[step], moves, movements, writeStatements);
    }
    runRefusingNegativeLayers(pipeline);

    for (int statement : takeStatements) {
        for (int row = 0; row < pipeline.rowCount(statement); ++row) {
            const int ord = pipeline.value(statement, row, 0).toInt();
            if (ord < 0)
                m_rowsWritten += pipeline.value(statement, row, 1).toLongLong();
            else
                transferCosts[std::size_t(moves[std::size_t(ord)].movement)]
                    += moneyOf(pipeline.value(statement, row, 1));
        }
    }
    for (int statement : writeStatements)
        m_rowsWritten += pipeline.value(statement, 0, 0).toLongLong();
    return transferCosts;
}

void SetBasedStock::allocate(int item, LayerOrder order)
{
    db::Pipeline pipeline(m_engine.database());
    lock(pipeline, { item });
    const int statement = pipeline.add(
        Allocate.one, { db::pgNumber(qint64(item)), QByteArray(order == LayerOrder::ByInventoryAndDay ? "t" : "f") });
    pipeline.run();
    m_rowsWritten += pipeline.value(statement, 0, 0).toLongLong();
}

std::vector<qint64> SetBasedStock::receive(const std::vector<NewLayer> &layers)
{
    const QString created = stampText(m_engine.clock()());
    // Runs of layers in which no item comes twice: an item's next layer starts the next run, so
    // that it is written after the allocation that followed its previous one.
    std::vector<std::size_t> runStarts { 0 };
    QSet<int> inRun;
    for (std::size_t i = 0; i < layers.size(); ++i) {
        if (inRun.contains(layers[i].item)) {
            runStarts.push_back(i);
            inRun.clear();
        }
        inRun.insert(layers[i].item);
    }
    runStarts.push_back(layers.size());

    std::vector<int> items;
    for (const NewLayer &layer : layers)
        items.push_back(layer.item);
    std::sort(items.begin(), items.end());
    items.erase(std::unique(items.begin(), items.end()), items.end());

    db::Pipeline pipeline(m_engine.database());
    lock(pipeline, items);
    std::vector<int> inserts, allocations;
    for (std::size_t run = 0; run + 1 < runStarts.size(); ++run) {
        std::vector<int> ord, item;
        std::vector<qint64> line;
        std::vector<double> received, remaining;
        QStringList code, cost, vendor, day, stamp;
        std::vector<int> allocated;
        std::vector<bool> byDay;
        for (std::size_t i = runStarts[run]; i < runStarts[run + 1]; ++i) {
            const NewLayer &layer = layers[i];
            ord.push_back(int(i));
            item.push_back(layer.item);
            code << layer.productCode;
            line.push_back(layer.purchaseOrderLine);
            cost << layer.cost.toString();
            received.push_back(layer.received);
            remaining.push_back(Round5(layer.received));
            vendor << layer.vendor;
            day << dateText(layer.dateReceived);
            stamp << created;
            if (layer.allocation) {
                allocated.push_back(layer.item);
                byDay.push_back(*layer.allocation == LayerOrder::ByInventoryAndDay);
            }
        }
        const bool one = ord.size() == 1;
        inserts.push_back(pipeline.add(one ? Receive.one : Receive.many,
            { column(ord, one), column(item, one), column(code, one), column(line, one), column(cost, one),
                column(received, one), column(remaining, one), column(vendor, one), column(day, one),
                column(stamp, one) }));
        // One allocation statement per item: its plan, made for one item, stays good however
        // many items the run holds, where the statement over many items would join their walks
        // blindly.
        for (std::size_t k = 0; k < allocated.size(); ++k)
            allocations.push_back(
                pipeline.add(Allocate.one, { db::pgNumber(qint64(allocated[k])), QByteArray(byDay[k] ? "t" : "f") }));
    }
    pipeline.run();

    std::vector<qint64> numbers;
    numbers.reserve(layers.size());
    for (int statement : inserts)
        for (int row = 0; row < pipeline.rowCount(statement); ++row)
            numbers.push_back(pipeline.value(statement, row, 0).toLongLong());
    if (numbers.size() != layers.size())
        throw db::DbError(QStringLiteral("The received layers were not all written."));
    m_rowsWritten += qint64(numbers.size());
    for (int statement : allocations)
        m_rowsWritten += pipeline.value(statement, 0, 0).toLongLong();
    return numbers;
}

ReturnedStock SetBasedStock::returnToVendor(int item, qint64 layer, double units, Money fees)
{
    const db::Database &db = m_engine.database();
    const QByteArray itemText = db::pgNumber(qint64(item));
    const QByteArray layerText = db::pgNumber(layer);
    db::Pipeline read(db);
    lock(read, { item });
    const int layerRow = read.add(ReturnedLayerOf, { itemText, layerText });
    const int consumption = read.add(LayerConsumptionOf, { layerText, itemText });
    read.run();
    if (read.rowCount(layerRow) == 0)
        throw db::DbError(QStringLiteral("The receipt to return is no longer there."));
    const ReturnedLayer returned { read.value(layerRow, 0, 0).toDouble(), read.value(layerRow, 0, 1).toDouble(),
        moneyOf(read.value(layerRow, 0, 2)), read.value(layerRow, 0, 3).toDouble() };
    std::vector<LayerConsumption> newestFirst;
    for (int row = 0; row < read.rowCount(consumption); ++row)
        newestFirst.push_back(
            { read.value(consumption, row, 0).toLongLong(), read.value(consumption, row, 1).toDouble() });
    const ReturnPlan plan = planReturn(returned, newestFirst, units, fees);

    const QDateTime now = m_engine.clock()();
    db::Pipeline write(db);
    std::vector<int> writes;
    if (!plan.detached.empty())
        writes.push_back(write.add(DetachReductions, { db::pgArray(plan.detached) }));
    if (plan.split) {
        const QByteArray number = db::pgNumber(plan.split->number);
        writes.push_back(write.add(KeepPartOfReduction, { db::pgNumber(plan.split->keeps), number }));
        writes.push_back(write.add(CopyWaitingPart, { db::pgNumber(plan.split->waits), number }));
    }
    writes.push_back(write.add(ReturnLayer, { db::pgNumber(plan.remaining), stampText(now).toUtf8(), layerText }));
    writes.push_back(write.add(InsertReturn,
        { layerText, itemText, db::pgNumber(plan.units), plan.cost.toString().toUtf8(), dateText(now.date()).toUtf8(),
            stampText(now).toUtf8() }));
    const int allocation = write.add(Allocate.one, { itemText, QByteArray("f") });
    write.run();
    for (const int statement : writes)
        m_rowsWritten += write.rowsAffected(statement);
    m_rowsWritten += write.value(allocation, 0, 0).toLongLong();
    return { plan.units, plan.cost };
}

void SetBasedStock::lockItems(std::vector<int> items)
{
    std::sort(items.begin(), items.end());
    items.erase(std::unique(items.begin(), items.end()), items.end());
    if (items.empty())
        return;
    db::Pipeline pipeline(m_engine.database());
    lock(pipeline, items);
    pipeline.run();
}

} // namespace stock
