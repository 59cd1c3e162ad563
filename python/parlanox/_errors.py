"""The one exception the binding raises for the engine's own failures."""


class ParlanoxError(RuntimeError):
    """The engine could not be loaded, or a call returned failure (-1).

    The engine gives no reason of its own; the message says which call
    failed and on what input.
    """
