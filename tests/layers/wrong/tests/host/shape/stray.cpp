// refused: tests/host/shape/ has no row
